// Usage: node page_timing.mjs PAGE DIALOG WORKERS... [--chromium CHROMIUM]
//
// How long the page (bombsight.html, opened from disk in headless Chromium) takes for the search of
// DIALOG (with \n for line ends) with each number of WORKERS: from the click on Start to the
// ranking, the workers' start included.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { startChromium } from "../tests/chromium_pipe.mjs";

const args = process.argv.slice(2);
const chromiumAt = args.indexOf("--chromium");
const chromium = chromiumAt >= 0 ? args.splice(chromiumAt, 2)[1] : "chromium";
const [page, dialogText, ...workerCounts] = args;
const dialog = dialogText.replaceAll("\\n", "\n");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "page-timing-"));
const { process: browser, send } = startChromium(chromium, work);

try {
  const { targetId } = await send("Target.createTarget", { url: "about:blank" });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  const evaluate = async (expression) => {
    const options = { expression, awaitPromise: true, returnByValue: true };
    return (await send("Runtime.evaluate", options, sessionId)).result.value;
  };
  const url = `file://${path.resolve(page)}#dialog=${encodeURIComponent(dialog)}`;
  for (const workers of workerCounts) {
    await send("Page.navigate", { url: "about:blank" }, sessionId);
    await send("Page.navigate", { url }, sessionId);
    while ((await evaluate(`document.body?.dataset.state`)) !== "ready") {
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    const seconds = await evaluate(`new Promise((resolve) => {
      document.getElementById("workers").value = "${workers}";
      const started = performance.now();
      new MutationObserver(() => {
        if (document.body.dataset.state === "done") resolve((performance.now() - started) / 1000);
      }).observe(document.body, { attributes: true });
      document.getElementById("start").click();
    })`);
    console.log(`${workers} worker(s): ${seconds.toFixed(2)} s`);
  }
  await send("Browser.close").catch(() => {});
} finally {
  const ended = new Promise((resolve) => browser.once("exit", resolve));
  browser.kill("SIGKILL");
  await ended;
  fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 });
}
