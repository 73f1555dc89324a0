// Usage: node report_in_browser.mjs BOMBSIGHT TIDY DIALOG BOMBERS WORK_FOLDER [BROWSERS]
//
// A search's report as a player opens it: bombsight runs the dialog DIALOG (with \n for line
// ends) with --report, tidy reads the page, and headless Chromium and headless Firefox (BROWSERS,
// "chromium,firefox" by default) load it. Its DOM must hold a decoded picture, with a ring for each
// of its BOMBERS bombers, and a curve for each ranked candidate, nothing may be fetched and no
// script may run. The screenshots, report-BROWSER.png in WORK_FOLDER beside the page, are there to
// be looked at.
//
// The browsers are driven through puppeteer-core (browser/launch.mjs).
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import {
  browsersFrom,
  endTest,
  fetchedElsewhere,
  forEachBrowser,
  saveScreenshot,
  setWindow,
  watch,
} from "./browser/launch.mjs";

const [bombsight, tidy, dialogText, bombersText, work, browsers] = process.argv.slice(2);
const bombers = Number(bombersText);
const failures = [];
let browserName = "";
const check = (condition, message) => {
  if (!condition) failures.push(`${browserName ? `${browserName}: ` : ""}${message}`);
};

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const page = path.join(work, "report.html");

// The search, with and without the report: standard output is the same.
const dialog = dialogText.replaceAll("\\n", "\n");
const plain = spawnSync(bombsight, [], { input: dialog, encoding: "utf8" });
const reported = spawnSync(bombsight, ["--report", page], { input: dialog, encoding: "utf8" });
if (reported.status !== 0 || !fs.existsSync(page)) {
  console.error(`bombsight --report failed (${reported.status}): ${reported.stderr}`);
  process.exit(1);
}
check(plain.stdout === reported.stdout, "--report changed standard output");
const ranked = reported.stdout.split("The best:\n")[1].split("\n").filter((l) => l).length;

// tidy's status is 2 for errors, 1 for warnings alone; neither is expected.
const tidied = spawnSync(tidy, ["-q", "-e", page], { encoding: "utf8" });
check(tidied.status === 0, `tidy (status ${tidied.status}):\n${tidied.stderr}`);

check(ranked === 20, `the search ranked ${ranked} candidates, not 20`);

await forEachBrowser(browsersFrom(browsers), work, 120, failures, async (browser, which) => {
  browserName = which;
  const tab = await browser.newPage();
  const seen = watch(tab);
  await setWindow(tab, 1100, 900);
  const url = "file://" + path.resolve(page);
  await tab.goto(url);

  const dom = await tab.evaluate(`(async () => {
    const figures = [...document.querySelectorAll("figure.pattern")];
    await Promise.all(figures.map((f) => f.querySelector("img").decode().catch(() => {})));
    const pictures = figures.map((f) => {
      const img = f.querySelector("img");
      return {
        decoded: img.complete && img.naturalWidth > 0 && img.naturalHeight > 0,
        shown: img.getBoundingClientRect().width > 0,
        rings: f.querySelectorAll(".core svg circle").length,
      };
    });
    return {
      pictures,
      curves: document.querySelectorAll("svg.chart polyline").length,
      rows: document.querySelectorAll("table.ranking tbody tr").length,
      scripts: document.scripts.length,
      height: document.documentElement.scrollHeight,
    };
  })()`);
  check(dom.pictures.length === ranked, `${dom.pictures.length} pictures for ${ranked} candidates`);
  dom.pictures.forEach((p, i) => {
    check(p.decoded, `picture ${i + 1} did not decode`);
    check(p.shown, `picture ${i + 1} takes no room on the page`);
    check(p.rings === bombers, `picture ${i + 1} has ${p.rings} rings for ${bombers} bombers`);
  });
  check(dom.curves === ranked, `${dom.curves} curves for ${ranked} candidates`);
  check(dom.rows === ranked, `${dom.rows} rows in the ranking for ${ranked} candidates`);
  check(dom.scripts === 0, `${dom.scripts} scripts on the page`);
  // Nothing but the page itself is asked for: its pictures are inside it.
  const requests = fetchedElsewhere(seen.requests(), (u) => u === url || u.startsWith("data:"));
  check(requests.length === 0, `the page fetched ${requests.join(", ")}`);

  const screenshot = path.join(work, `report-${browserName}.png`);
  await saveScreenshot(tab, screenshot, 1100, Math.min(dom.height, 6000));
  check(fs.statSync(screenshot).size > 10_000, "the screenshot is empty");
});

endTest(failures, `${ranked} pictures shown; screenshots report-*.png in ${work}`);
