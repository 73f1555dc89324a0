// Usage: node screenshots.mjs make BOMBSIGHT PAGE
//        node screenshots.mjs check BOMBSIGHT
//
// The screenshots of doc/ that the README shows: the report of W2 (report.png) and the page on a
// desktop and on a phone, while a search runs and once it is done (page-*.png). `make` takes them
// anew in headless Chromium, from the report that BOMBSIGHT writes and from PAGE (what `make web`
// builds), and writes into doc/screenshots.txt a digest of what drew each: the report page that
// it shows (its time spent left out, the one thing that changes from run to run), the page's own
// files for those of the page, and how it was taken (dialog, window, workers, running or done).
// `check` works out those digests again, with no browser, and fails when one differs: the picture
// no longer shows what the program draws, and `make screenshots` must take it again. A running
// search's figures (its share done, its time left) are the moment's, so no digest holds them.
//
// `make screenshots` runs `make`; `make test` runs `check`. The browser is driven through
// puppeteer-core (tests/browser/launch.mjs), which NODE_PATH finds.
import { spawnSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const docFolder = path.dirname(fileURLToPath(import.meta.url));
const sourceFolder = path.dirname(docFolder);
const digestsFile = path.join(docFolder, "screenshots.txt");

const w2 = "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n";
const ownSteps = "\n\na=1,a<8000,a=a+250\nb=0,b<8000,b=b+2000\nc=2,c<8000,c=c+250\n\n";
// Long enough to be caught running.
const longer = "\n\na=1,a<8000,a=a+25\nb=0,b<8000,b=b+1000\nc=2,c<8000,c=c+50\n\n";

// The files of the page that a screenshot of it shows: its markup, style and scripts, the texts
// the engine hands it and the status line's text.
const pageFiles = [
  "web/page.html",
  "web/page.css",
  "web/page_state.js",
  "web/page_render.js",
  "web/page_engine.js",
  "web/page.js",
  "web/engine_call.js",
  "web/worker.js",
  "web/assemble_page.cmake",
  "web/engine.cpp",
  "web/json_text.cpp",
  "web/page_form.cpp",
  "web/ranking_head.cpp",
  "status/status_text.cpp",
  "text/durations.cpp",
];

// Each screenshot: its file, the dialog it shows, the window, and for the page how many workers,
// whether caught running, and the page's height to keep.
const shots = [
  { file: "report.png", of: "report", dialog: w2, width: 1000, height: 900 },
  {
    file: "page-desktop-done.png",
    of: "page",
    dialog: ownSteps,
    workers: 2,
    width: 1000,
    height: 1750,
  },
  {
    file: "page-desktop-running.png",
    of: "page",
    dialog: longer,
    workers: 2,
    running: true,
    width: 1000,
    height: 1100,
  },
  {
    file: "page-phone-done.png",
    of: "page",
    dialog: ownSteps,
    workers: 2,
    width: 390,
    height: 2000,
  },
  {
    file: "page-phone-running.png",
    of: "page",
    dialog: longer,
    workers: 2,
    running: true,
    width: 390,
    height: 1400,
  },
];

// The report of `dialog` as BOMBSIGHT writes it, but for the time spent; each written once.
const reports = new Map();
function reportOf(bombsight, dialog, folder) {
  if (!reports.has(dialog)) {
    const file = path.join(folder, `report-${reports.size + 1}.html`);
    const run = spawnSync(bombsight, ["--report", file], { input: dialog, encoding: "utf8" });
    if (run.status !== 0) throw new Error(`${bombsight} --report failed: ${run.stderr}`);
    const page = fs.readFileSync(file, "utf8");
    const timeSpent = /(<td id="time-spent">)[^<]*(<\/td>)/;
    reports.set(dialog, { file, page: page.replace(timeSpent, "$1$2") });
  }
  return reports.get(dialog);
}

// What drew `shot`, as one digest.
function digestOf(shot, bombsight, folder) {
  const hash = crypto.createHash("sha256");
  const { file, ...how } = shot;
  hash.update(JSON.stringify(how));
  // A running search's page shows no report yet.
  if (!shot.running) hash.update(reportOf(bombsight, shot.dialog, folder).page);
  if (shot.of === "page") {
    for (const name of pageFiles) hash.update(fs.readFileSync(path.join(sourceFolder, name)));
  }
  return hash.digest("hex");
}

function digestsNow(bombsight, folder) {
  return shots.map((shot) => `${shot.file} ${digestOf(shot, bombsight, folder)}`);
}

function recorded() {
  return fs
    .readFileSync(digestsFile, "utf8")
    .split("\n")
    .filter((line) => line !== "" && !line.startsWith("#"));
}

async function take(bombsight, pageFile, folder) {
  const { launch, close, saveScreenshot, setWindow, waitFor } = await import(
    "../tests/browser/launch.mjs"
  );
  const browser = await launch("chromium", folder);
  try {
    for (const shot of shots) {
      const tab = await browser.newPage();
      await setWindow(tab, shot.width, shot.height);
      const target = path.join(docFolder, shot.file);
      if (shot.of === "report") {
        await tab.goto("file://" + reportOf(bombsight, shot.dialog, folder).file);
        // The chart and the first row of pictures.
        const clip = await tab.evaluate(`(() => {
          const heading = [...document.querySelectorAll("h2")].find((h) =>
            h.textContent.startsWith("How fast"));
          const third = document.getElementById("pattern-3").getBoundingClientRect();
          const top = heading.getBoundingClientRect().top + window.scrollY - 8;
          const bottom = third.bottom + window.scrollY + 8;
          return { x: 0, y: top, width: ${shot.width}, height: bottom - top };
        })()`);
        await tab.screenshot({ path: target, clip, captureBeyondViewport: true });
      } else {
        // As many workers as the machine of the screenshot had cores, and the search started by
        // its link, as a player's bookmark starts it.
        await tab.evaluateOnNewDocument(
          `Object.defineProperty(navigator, "hardwareConcurrency", { get: () => ${shot.workers} })`,
        );
        const address = `#dialog=${encodeURIComponent(shot.dialog)}&run`;
        const url = `file://${path.resolve(pageFile)}${address}`;
        await tab.goto(url);
        if (shot.running) {
          const status = `document.getElementById("status").textContent`;
          const underWay = String.raw`/\d+% \|.* left/.test(${status})`;
          await waitFor(
            tab,
            `document.body.dataset.state === "running" && ${underWay}`,
            "a search under way",
            120,
          );
        } else {
          const done = `document.body.dataset.state === "done"`;
          await waitFor(tab, done, "the end of the search", 240);
          await waitFor(
            tab,
            `document.getElementById("report").contentDocument?.querySelector("footer") != null`,
            "the report",
            60,
          );
        }
        await saveScreenshot(tab, target, shot.width, shot.height);
      }
      await tab.close();
      console.log(`doc/${shot.file}`);
    }
  } finally {
    await close(browser);
  }
}

const [mode, bombsight, pageFile] = process.argv.slice(2);
const temporary = fs.realpathSync(process.env.TMPDIR ?? "/tmp");
const folder = fs.mkdtempSync(path.join(temporary, "bombsight-shots-"));
try {
  if (mode === "make") {
    await take(bombsight, pageFile, folder);
    const header = [
      "# What drew each screenshot of doc/, as `make screenshots` took it (doc/screenshots.mjs):",
      "# a digest of the report it shows, of the page's files for the page's, and of how it was",
      "# taken. `make test` checks that they still hold.",
    ];
    fs.writeFileSync(digestsFile, [...header, ...digestsNow(bombsight, folder), ""].join("\n"));
  } else if (mode === "check") {
    const now = digestsNow(bombsight, folder);
    const then = recorded();
    const stale = shots.filter(
      (shot, i) => now[i] !== then.find((line) => line.startsWith(shot.file + " ")),
    );
    if (stale.length > 0) {
      console.error(
        `doc/${stale.map((s) => s.file).join(", doc/")}: no longer what the program and the page ` +
          "draw: take them again with 'make screenshots'",
      );
      process.exitCode = 1;
    } else {
      console.log(`doc/screenshots.txt: all ${shots.length} screenshots are current`);
    }
  } else {
    console.error("usage: node screenshots.mjs make BOMBSIGHT PAGE | check BOMBSIGHT");
    process.exitCode = 2;
  }
} finally {
  fs.rmSync(folder, { recursive: true, force: true });
}
