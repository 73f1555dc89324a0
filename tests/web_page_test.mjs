// Usage: node web_page_test.mjs PAGE BOMBSIGHT WORK_FOLDER [BROWSERS]
//
// The page (bombsight.html) as a player opens it from disk, in headless Chromium and in headless
// Firefox (BROWSERS, "chromium,firefox" by default), against the Linux program BOMBSIGHT given
// the same dialog: the ranking after "The best:" and the progress lines must be the program's,
// byte for byte, with one worker and with two, and after stops and continues; the states that its
// Save buttons give are slice state files that `bombsight --merge` merges alike; a link fills the
// form as the console reads its lines, even one longer than a read takes; an expression error is
// shown in the console's words, as text even when it holds markup; the largest core is searched;
// the report's pictures show for the ranking; nothing is loaded from elsewhere; nothing writes an
// error to the console or throws one, from each load to the end; and the page as a player uses it
// (web_page_ui.mjs). Everything is done as a player does it, through the keyboard, the mouse and
// the address, and read from what the page shows and saves. The screenshots, page-BROWSER.png in
// WORK_FOLDER, are there to be looked at.
//
// The browsers are driven through puppeteer-core (browser/launch.mjs).
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import {
  browsersFrom,
  checkNoErrors,
  downloadsOf,
  endTest,
  fetchedElsewhere,
  forEachBrowser,
  savedFile,
  saveScreenshot,
  setWindow,
  typeIntoField,
  waitFor as waitInPage,
  watch,
} from "./browser/launch.mjs";
import { checkPageUi } from "./web_page_ui.mjs";

const [page, bombsight, work, browsers] = process.argv.slice(2);
const failures = [];
const check = (condition, message) => {
  if (!condition) failures.push(`${browserName}: ${message}`);
};

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const pageUrl = "file://" + path.resolve(page);

// What the Linux program prints for `dialog`: its progress lines, its ranking and its error line.
const programRuns = new Map();
function console_(dialog) {
  if (!programRuns.has(dialog)) {
    const run = spawnSync(bombsight, [], { input: dialog, encoding: "utf8" });
    const afterStart = run.stdout.split("Hit ^C to see the best so far\n")[1] ?? "";
    const [progress, ranking = ""] = afterStart.split("The best:\n");
    programRuns.set(dialog, { progress, ranking, error: run.stderr });
  }
  return programRuns.get(dialog);
}

// The browser's, once started: its name, its tab and where it saves files.
let browserName;
let tab;
let downloads;
const evaluate = (expression) => tab.evaluate(expression);
const waitFor = (expression, what, seconds) => waitInPage(tab, expression, what, seconds);
const phase = () => evaluate(`document.body.dataset.state`);

// Opens the page with `dialog` in its address, "&run" added when `run`.
async function open(dialog, run = false) {
  const url = `${pageUrl}#dialog=${encodeURIComponent(dialog)}${run ? "&run" : ""}`;
  await tab.goto("about:blank");
  await tab.goto(url);
  await waitFor(`["ready", "running", "done"].includes(document.body?.dataset.state)`, "the page");
}

const typeInto = (id, text) => typeIntoField(tab, id, text);

const shown = () =>
  evaluate(`({
    ranking: document.getElementById("ranking").textContent,
    progress: document.getElementById("progress").textContent,
    error: document.getElementById("error").textContent,
    phase: document.getElementById("phase").textContent,
    figures: document.getElementById("figures").textContent,
    title: document.getElementById("ranking-title").textContent,
  })`);

// The candidates tried that the status shows.
const triedShown = async () =>
  Number(
    (await evaluate(`document.getElementById("figures").textContent`))
      .match(/^(?:\d+% \| )?([\d,]+)/)[1]
      .replaceAll(",", ""),
  );

async function runSearch(dialog, workers) {
  await open(dialog);
  await typeInto("workers", String(workers));
  await tab.click("#start");
  await waitFor(`document.body.dataset.state === "done"`, "the end of the search");
  return shown();
}

// The slices' states as the page's Save buttons give them, each saved into a file.
async function savedStates(name) {
  const count = await evaluate(`document.querySelectorAll("#save-states button").length`);
  const files = [];
  for (let i = 1; i <= count; ++i) {
    const saved = await savedFile(downloads, () =>
      tab.click(`#save-states button:nth-child(${i})`),
    );
    const file = path.join(work, `${browserName}.${name}.${i}.${saved.name}`);
    fs.writeFileSync(file, saved.text);
    files.push(file);
  }
  return files;
}

function compare(name, page, expected) {
  check(
    page.ranking === expected.ranking,
    `${name}: ranking\n${page.ranking}\nnot\n${expected.ranking}`,
  );
  check(
    page.progress === expected.progress,
    `${name}: progress lines\n${page.progress}\nnot\n${expected.progress}`,
  );
}

const searches = {
  w2: "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n",
  own_steps: "\n\na=1,a<8000,a=a+250\nb=0,b<8000,b=b+2000\nc=2,c<8000,c=c+250\n\n",
};
// Long enough to be stopped on the way a few times: some seconds on two workers.
const long = "\n\na=1,a<8000,a=a+5\nb=0,b<8000,b=b+1000\nc=2,c<8000,c=c+50\n\n";

await forEachBrowser(browsersFrom(browsers), work, 900, failures, async (browser, which) => {
  browserName = which;
  downloads = downloadsOf(work, which);
  tab = await browser.newPage();
  const seen = watch(tab);
  // No error and no uncaught exception on the console, of the page or of its workers, from each
  // load to the end of what follows it.
  const clean = (what) => checkNoErrors(seen, what, check);
  await setWindow(tab, 1000, 900);

  for (const [name, dialog] of Object.entries(searches)) {
    const expected = console_(dialog);
    check(expected.ranking.split("\n").length > 20, `${name}: the program ranked too few`);
    for (const workers of [1, 2]) {
      const result = await runSearch(dialog, workers);
      compare(`${name} with ${workers} worker(s)`, result, expected);
      check(result.title === "The best", `${name}: the ranking is called ${result.title}`);
      const said = `${result.phase}, ${result.figures}`;
      console.log(`${browserName}: ${name}, ${workers} worker(s): ${said}`);
      // Each worker's state, as Save gives it, is a slice's state file, which --merge merges as
      // the page did.
      const files = await savedStates(`${name}.${workers}`);
      check(files.length === workers, `${name}: ${files.length} states to save`);
      const merge = spawnSync(bombsight, ["--merge", ...files], { encoding: "utf8" });
      check(merge.status === 0, `${name}, ${workers} worker(s): --merge refused: ${merge.stderr}`);
      const [progress, ranking = ""] = merge.stdout.split("The best:\n");
      compare(`${name}, ${workers} worker(s) merged by --merge`, { progress, ranking }, expected);
      clean(`${name} with ${workers} worker(s)`);
    }
  }

  // The largest core, which the program answers at once: the page too, for its workers ask for no
  // memory by the cell where the program does not.
  {
    const dialog = "2147483647\n100\n3044\n\n";
    const expected = console_(dialog);
    check(expected.ranking !== "" && expected.error === "", "the program left the largest core");
    for (const workers of [1, 2]) {
      const result = await runSearch(dialog, workers);
      compare(`the largest core with ${workers} worker(s)`, result, expected);
      check(result.error === "", `the largest core with ${workers} worker(s): ${result.error}`);
    }
  }

  // Stop, then continue, over and over: each stop keeps what the workers did up to it, as they
  // report before they end, and says so; the search ends with the ranking of one never stopped.
  {
    const expected = console_(long);
    await open(long);
    await typeInto("workers", "2");
    await tab.click("#start");
    await waitFor(`document.getElementById("ranking").textContent !== ""`, "a first ranking");
    let before = 0;
    let stops = 0;
    for (let stop = 1; stop <= 4 && (await phase()) !== "done"; ++stop) {
      // Stopped at once after Continue, before any worker could report: they report at the
      // stop, so the search goes on all the same.
      await tab.click("#stop");
      await waitFor(
        `["stopped", "done"].includes(document.body.dataset.state)`,
        `stop ${stop} taking effect`,
      );
      if ((await phase()) === "done") break;
      ++stops;
      const stopped = await shown();
      const tried = await triedShown();
      check(tried > before, `stop ${stop}: ${tried} candidates tried, ${before} before`);
      before = tried;
      check(stopped.ranking !== "", `stop ${stop}: no best so far shown`);
      check(stopped.phase === "Stopped", `stop ${stop}: the status says ${stopped.phase}`);
      check(stopped.title === "The best so far", `stop ${stop}: the ranking is ${stopped.title}`);
      check(
        await evaluate(`!document.getElementById("continue").hidden
          && !document.getElementById("quit").hidden`),
        `stop ${stop}: no continue or quit offered`,
      );
      await tab.click("#continue");
    }
    check(stops > 1, `the search ended after ${stops} stops`);
    await waitFor(`document.body.dataset.state === "done"`, "the end of the stopped search");
    compare("stopped and continued", await shown(), expected);
    clean("stopped and continued");
  }

  // Stopped at once and quit: what the workers tried before they reported is kept, so the best so
  // far is a ranking, not "No candidate scored above 0" for candidates never tried.
  {
    await open(long);
    await tab.click("#start");
    await tab.click("#stop");
    await waitFor(`document.body.dataset.state === "stopped"`, "the stop");
    const before = await shown();
    await tab.click("#quit");
    await waitFor(`document.body.dataset.state === "done"`, "the quit");
    const after = await shown();
    check(after.phase === "Quit", `after quit the status says ${after.phase}`);
    check(after.ranking === before.ranking && after.ranking !== "", "quit lost the best so far");
    check((await triedShown()) > 0, `quit: ${after.figures}`);
    await waitFor(
      `document.getElementById("report").contentDocument?.querySelector("footer") != null`,
      "the report of a quit search",
    );
    const report = await evaluate(
      `document.getElementById("report").contentDocument.body.textContent`,
    );
    check(
      report.includes("The best so far") && !report.includes("No candidate"),
      "the report of a search quit at once",
    );
    check(!(await evaluate(`document.getElementById("start").hidden`)), "no new search after quit");
    clean("stopped and quit");
  }

  // The console's refusals beside their fields: sizes it asks again for, a bomber's bad format.
  {
    await open("\n\n7\n\n");
    const said = (id) => evaluate(`document.getElementById("${id}").textContent`);
    const startGreyed = () => evaluate(`document.getElementById("start").disabled`);
    for (const value of ["abc", "0", "-5", "99999999999"]) {
      await typeInto("core-size", value);
      const refusal = await said("core-size-refusal");
      check(refusal.endsWith("Core size: [8000] "), `core size ${value}: said ${refusal}`);
      check(await startGreyed(), `core size ${value}: the search may start`);
    }
    await typeInto("core-size", "4000");
    check(
      (await said("core-size-refusal")) === "" && !(await startGreyed()),
      "a good core size is refused",
    );
    await typeInto("target-size", "x");
    const target = await said("target-size-refusal");
    check(target.endsWith("Target size: [100] "), `target size: ${target}`);
    await typeInto("target-size", "");
    await typeInto("increment-1", "1,2");
    const bomber = await said("bomber-1-refusal");
    check(
      bomber.endsWith("Bad format. Examples:\n\t3\n\tb=a/2\n\tc=2,c<100,c=c+2\n"),
      `bad bomber: ${JSON.stringify(bomber)}`,
    );
    clean("refusals");
  }

  // A link fills the form as the console reads its lines: a size asked again takes the next line;
  // a line longer than one read takes is two answers, as the console has them, and the search
  // runs the console's.
  {
    await open("abc\n4000\n\n7\n3\n9\n\n");
    const values = (ids) =>
      evaluate(`${JSON.stringify(ids)}.map((id) => document.getElementById(id).value)`);
    const form = await values([
      "core-size",
      "target-size",
      "increment-1",
      "offset-2",
      "increment-2",
      "offset-3",
    ]);
    check(
      JSON.stringify(form) === JSON.stringify(["4000", "", "7", "3", "9", ""]),
      `the link filled ${JSON.stringify(form)}`,
    );
    const dialog = `\n\n3044${" ".repeat(123)}+0\n5\n\n`;
    const expected = console_(dialog);
    check(expected.ranking.startsWith("3044  0     5      -> 66.036750"), "the long line's run");
    await open(dialog, true);
    await waitFor(`document.body.dataset.state === "done"`, "the long line's search");
    const long = await values(["increment-1", "offset-2", "increment-2"]);
    check(
      JSON.stringify(long) === JSON.stringify([`3044${" ".repeat(123)}`, "+0", "5"]),
      `the long line filled ${JSON.stringify(long)}`,
    );
    compare("a link's long line", await shown(), expected);
    clean("a link");
  }

  // An answer that fails as an expression, holding markup, from a shared link that starts at once:
  // the console's words, as text, and nothing of it run.
  {
    const answer = "<img src=x onerror=window.injected=1>";
    const dialog = `\n\n${answer}\n\n`;
    const expected = console_(dialog);
    await open(dialog, true);
    await waitFor(`document.body.dataset.state === "done"`, "the failed search");
    const result = await shown();
    check(result.error === expected.error, `expression error: ${JSON.stringify(result.error)}`);
    check(result.progress === expected.progress, `progress before the error: ${result.progress}`);
    check(result.phase === "Failed", `a failed search's status says ${result.phase}`);
    const injected = await evaluate(`({
      images: document.images.length,
      injected: window.injected === 1,
      value: document.getElementById("increment-1").value,
    })`);
    check(
      injected.images === 0 && !injected.injected,
      `the answer's markup ran: ${JSON.stringify(injected)}`,
    );
    check(injected.value === answer, `the form holds ${JSON.stringify(injected.value)}`);
    clean("an expression error");
  }

  // A text that fails halfway through the search: every progress line before it, then the error.
  {
    const dialog = "\n\na=1,a<100,a=a+1\nb=0,b<8000,b=b+100\na/(a-50)\n\n";
    const expected = console_(dialog);
    const result = await runSearch(dialog, 2);
    check(expected.progress.split("\n").length > 100, "the failing search printed too few lines");
    check(result.progress === expected.progress, "progress lines before a failure halfway differ");
    check(result.error === expected.error, `failure halfway: ${JSON.stringify(result.error)}`);
    check(result.ranking === "", "a failed search shows a ranking");
    clean("a failure halfway");
  }

  // The report's pictures of the ranked candidates, and the screenshot, of a search that ended.
  await runSearch(searches.own_steps, 2);
  await waitFor(
    `!document.getElementById("patterns").hidden
      && document.getElementById("report").contentDocument.readyState === "complete"
      && document.getElementById("report").contentDocument.querySelector("footer") !== null`,
    "the report",
  );
  const report = await evaluate(`(async () => {
    const frame = document.getElementById("report");
    const page = frame.contentDocument;
    const images = [...page.querySelectorAll("figure.pattern img")];
    await Promise.all(images.map((img) => img.decode().catch(() => {})));
    return {
      shown:
        !document.getElementById("patterns").hidden && frame.getBoundingClientRect().height > 0,
      decoded: images.filter((img) => img.naturalWidth > 0).length,
      rows: page.querySelectorAll("table.ranking tbody tr").length,
      scripts: page.scripts.length,
    };
  })()`);
  check(report.shown, "the report is not shown");
  check(report.decoded === 20 && report.rows === 20, `the report: ${JSON.stringify(report)}`);
  check(report.scripts === 0, "the report holds a script");
  const height = await evaluate(`document.documentElement.scrollHeight`);
  const screenshot = path.join(work, `page-${browserName}.png`);
  await saveScreenshot(tab, screenshot, 1000, Math.min(height, 4000));
  check(fs.statSync(screenshot).size > 10_000, "the screenshot is empty");
  clean("the report");

  // Nothing but the page itself, its workers' scripts made from it and its own data is asked for.
  const requests = fetchedElsewhere(
    seen.requests(),
    (u) =>
      u.startsWith(pageUrl) ||
      u.startsWith("blob:") ||
      u.startsWith("data:") ||
      u === "about:blank",
  );
  check(requests.length === 0, `the page fetched ${requests.join(", ")}`);

  await checkPageUi({ page: tab, pageUrl, bombsight, work, downloads, check, browser: which });
  clean("the page as a player uses it");
});

endTest(failures, `The page agrees with the program; screenshots page-*.png in ${work}`);
