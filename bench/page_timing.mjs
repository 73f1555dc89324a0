// Usage: NODE_PATH=BUILD/browser/node_modules node page_timing.mjs PAGE DIALOG WORKERS...
//          [--browsers chromium,firefox]
//
// How long the page (bombsight.html, opened from disk in headless Chromium and headless Firefox,
// or the browsers named) takes for the search of DIALOG (with \n for line ends) with each number
// of WORKERS: from the click on Start to the ranking, the workers' start included. NODE_PATH names
// the node_modules that `bash cmake/needs.sh test BUILD` fills.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { browsersFrom, close, launch } from "../tests/browser/launch.mjs";

const args = process.argv.slice(2);
const browsersAt = args.indexOf("--browsers");
const browsers = browsersFrom(browsersAt >= 0 ? args.splice(browsersAt, 2)[1] : undefined);
const [page, dialogText, ...workerCounts] = args;
const dialog = dialogText.replaceAll("\\n", "\n");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "page-timing-"));

try {
  for (const name of browsers) {
    const browser = await launch(name, work);
    try {
      const tab = await browser.newPage();
      const url = `file://${path.resolve(page)}#dialog=${encodeURIComponent(dialog)}`;
      for (const workers of workerCounts) {
        await tab.goto("about:blank");
        await tab.goto(url);
        while ((await tab.evaluate(`document.body?.dataset.state`)) !== "ready") {
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
        const seconds = await tab.evaluate(`new Promise((resolve) => {
          document.getElementById("workers").value = "${workers}";
          const started = performance.now();
          new MutationObserver(() => {
            if (document.body.dataset.state === "done") resolve((performance.now() - started) / 1000);
          }).observe(document.body, { attributes: true });
          document.getElementById("start").click();
        })`);
        console.log(`${name}, ${workers} worker(s): ${seconds.toFixed(2)} s`);
      }
    } finally {
      await close(browser);
    }
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 });
}
