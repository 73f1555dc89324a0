// The browsers that the page's and the report's tests open, through puppeteer-core: headless
// Chromium over the DevTools protocol and headless Firefox ESR over WebDriver BiDi, each with a
// fresh profile in the test's folder and nothing that reaches the network by itself. A test runs
// every check in each browser in turn (forEachBrowser), and leaves no browser behind: each is
// stopped by its process group's id when the steps end, fail or take too long, and when Node exits.
//
// puppeteer-core and axe-core are the ones that cmake/needs.sh installs from
// tests/browser/package-lock.json into the build folder; NODE_PATH names that folder's
// node_modules.
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

export const browserNames = ["chromium", "firefox"];

// Debian's programs.
const programs = { chromium: "chromium", firefox: "firefox-esr" };

function installed(name) {
  try {
    return createRequire(import.meta.url).resolve(name);
  } catch (error) {
    throw new Error(
      `${name} is not installed: run 'bash cmake/needs.sh test BUILD_FOLDER' and set ` +
        `NODE_PATH to BUILD_FOLDER/browser/node_modules (${error.message})`,
    );
  }
}

function driver() {
  return createRequire(import.meta.url)(installed("puppeteer-core"));
}

function findProgram(name) {
  for (const folder of (process.env.PATH ?? "").split(path.delimiter)) {
    const file = path.join(folder, name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {}
  }
  throw new Error(`${name} is not installed`);
}

// Process groups of the browsers still running; each browser is started in a group of its own,
// its helpers (renderers, content processes, GPU and network services) with it.
const running = new Set();
function stop(pid) {
  try {
    process.kill(-pid, "SIGKILL");
  } catch {}
  running.delete(pid);
}
process.on("exit", () => [...running].forEach(stop));

// Firefox's own connections: updates, telemetry, safe browsing, captive portal and connectivity
// checks, DNS and link prefetching, remote settings. puppeteer's profile points most of them at
// an unreachable host already; these make sure of the rest.
const quietFirefox = {
  "app.update.auto": false,
  "app.update.enabled": false,
  "browser.safebrowsing.malware.enabled": false,
  "browser.safebrowsing.phishing.enabled": false,
  "browser.safebrowsing.downloads.enabled": false,
  "browser.safebrowsing.provider.mozilla.updateURL": "",
  "browser.search.update": false,
  "datareporting.healthreport.uploadEnabled": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "extensions.update.enabled": false,
  "extensions.getAddons.cache.enabled": false,
  "network.captive-portal-service.enabled": false,
  "network.connectivity-service.enabled": false,
  "network.dns.disablePrefetch": true,
  "network.predictor.enabled": false,
  "network.prefetch-next": false,
  "network.http.speculative-parallel-limit": 0,
  "services.settings.server": "",
  "toolkit.telemetry.enabled": false,
  "toolkit.telemetry.server": "",
  // Scrollbars over the content, as Chromium's --hide-scrollbars: a window is as wide in both.
  "ui.useOverlayScrollbars": 1,
};

// Where a browser started for `work` saves what its pages offer to save.
export function downloadsOf(work, name) {
  return path.resolve(work, `${name}-downloads`);
}

const options = (name, profile, downloads) => {
  const common = {
    executablePath: findProgram(programs[name]),
    headless: true,
    userDataDir: profile,
    // This file stops the browser; puppeteer's own handlers would stop it a second time.
    handleSIGINT: false,
    handleSIGTERM: false,
    handleSIGHUP: false,
    protocolTimeout: 300_000,
  };
  return name === "chromium"
    ? {
        ...common,
        browser: "chrome",
        pipe: true,
        // --no-sandbox: needed as root and in a container without user namespaces; the pages
        // are our own.
        args: ["--no-sandbox", "--disable-gpu", "--disable-quic"],
        downloadBehavior: { policy: "allow", downloadPath: downloads },
      }
    : {
        ...common,
        browser: "firefox",
        extraPrefsFirefox: {
          ...quietFirefox,
          // Saved without a question, into the test's own folder.
          "browser.download.folderList": 2,
          "browser.download.dir": downloads,
          "browser.download.useDownloadDir": true,
          "browser.download.always_ask_before_handling_new_types": false,
          "browser.download.start_downloads_in_tmp_dir": false,
          "browser.download.alwaysOpenPanel": false,
          "browser.helperApps.neverAsk.saveToDisk": "text/plain,text/html",
        },
      };
};

async function start(name, profile, downloads = path.join(profile, "downloads")) {
  fs.mkdirSync(downloads, { recursive: true });
  const browser = await driver().launch(options(name, profile, downloads));
  running.add(browser.process().pid);
  return browser;
}

// Firefox fills a new profile on its first start (caches of its own scripts, its add-ons' and
// search engines' lists), which takes it twice as long as a start with a filled one: 15 to 25 s
// on a busy machine. So a profile is filled once, by a start and a clean close with nothing
// opened, kept beside the installed packages, named by the program's size and time, and each
// test starts on a copy of it.
async function filledFirefoxProfile(work) {
  const program = fs.realpathSync(findProgram(programs.firefox));
  const { size, mtimeMs } = fs.statSync(program);
  const packages = path.dirname(createRequire(import.meta.url).resolve("puppeteer-core"));
  const folder = path.join(packages.slice(0, packages.lastIndexOf("node_modules")), "profiles");
  const filled = path.join(folder, `firefox-${size}-${Math.trunc(mtimeMs)}`);
  if (!fs.existsSync(filled)) {
    const filling = path.join(work, "firefox-profile-filling");
    fs.rmSync(filling, { recursive: true, force: true });
    await close(await start("firefox", filling), { clean: true });
    fs.mkdirSync(folder, { recursive: true });
    // Another test may have filled one meanwhile: either will do.
    try {
      fs.renameSync(filling, filled);
    } catch {
      fs.rmSync(filling, { recursive: true, force: true });
    }
  }
  return filled;
}

// Starts browser `name` (one of browserNames) with its profile in `work`, which must exist.
export async function launch(name, work) {
  const profile = path.join(work, `${name}-profile`);
  fs.rmSync(profile, { recursive: true, force: true });
  if (name === "firefox") {
    // Without the filling run's locks, which may name a process id that is now another's.
    const locks = ["lock", ".parentlock"];
    fs.cpSync(await filledFirefoxProfile(work), profile, {
      recursive: true,
      filter: (file) => !locks.includes(path.basename(file)),
    });
  }
  const downloads = downloadsOf(work, name);
  fs.rmSync(downloads, { recursive: true, force: true });
  return start(name, profile, downloads);
}

// What the browser saved into `downloads` when `click()` asked a page to save a file: { name,
// text } of the file that appears there whole (a browser writes a part first, then renames it).
// Chromium writes over a file of the same name, Firefox adds a number to the name.
export async function savedFile(downloads, click, seconds = 60) {
  const stamp = (file) => {
    const { mtimeMs, size } = fs.statSync(path.join(downloads, file));
    return `${mtimeMs} ${size}`;
  };
  const partial = (file) => /\.(crdownload|part)$/.test(file);
  const before = new Map(fs.readdirSync(downloads).map((file) => [file, stamp(file)]));
  await click();
  const until = Date.now() + seconds * 1000;
  let last = null;
  for (;;) {
    const files = fs.readdirSync(downloads);
    const fresh = files.filter((file) => !partial(file) && before.get(file) !== stamp(file));
    if (fresh.length > 0 && !files.some(partial)) {
      const name = fresh[0];
      // Whole once it stops changing.
      if (last !== null && last.name === name && last.stamp === stamp(name)) {
        return { name, text: fs.readFileSync(path.join(downloads, name), "utf8") };
      }
      last = { name, stamp: stamp(name) };
    }
    if (Date.now() > until) throw new Error(`nothing was saved in ${seconds} s: ${files}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Stops `browser` by its process group. A test's profile is thrown away, so the browser is not
// asked to close first (Firefox takes seconds to), unless `clean`.
export async function close(browser, { clean = false } = {}) {
  const pid = browser.process()?.pid;
  if (clean) {
    await Promise.race([
      browser.close().catch(() => {}),
      new Promise((resolve) => setTimeout(resolve, 30_000)),
    ]);
  } else {
    await browser.disconnect().catch(() => {});
  }
  if (pid !== undefined) stop(pid);
}

// Runs `steps(browser, name)` once in each browser of `names`, one after the other: whatever the
// steps throw is added to `failures`, named by the browser, and steps that take longer than
// `seconds` end the test with what failed so far.
export async function forEachBrowser(names, work, seconds, failures, steps) {
  for (const name of names) {
    const timeout = setTimeout(() => {
      console.error(`${name} did not finish in ${seconds} s:\n${failures.join("\n")}`);
      process.exit(1);
    }, seconds * 1000);
    let browser;
    try {
      browser = await launch(name, work);
      await steps(browser, name);
    } catch (error) {
      failures.push(`${name}: ${error.stack ?? error}`);
    }
    if (browser) await close(browser);
    clearTimeout(timeout);
  }
}

// The browsers that a test's optional argument names, "chromium,firefox" by default.
export function browsersFrom(argument) {
  const names = argument ? argument.split(",") : browserNames;
  for (const name of names) {
    if (!browserNames.includes(name)) throw new Error(`no such browser '${name}'`);
  }
  return names;
}

// Watches `page` from now on: what its scripts and its workers' wrote as errors to the console
// (both drivers report the workers' messages as the page's), what the browser itself reports there
// as errors (a blocked load), the exceptions none of them caught, and every address asked for
// (Firefox tells only those of the network, not file: or blob:). `errors()` and `requests()` give
// what was seen so far, each error cut to a line's length (a blocked data: address is the whole
// engine); `clearErrors()` forgets the errors.
export function watch(page) {
  let errors = [];
  let requests = [];
  const said = (text) => (text.length > 300 ? `${text.slice(0, 300)}...` : text);
  const onConsole = (message) => {
    if (message.type() === "error" || message.type() === "assert") {
      const where = message.location()?.url;
      const text = `console.${message.type()}: ${message.text()}`;
      errors.push(said(where ? `${text} (${where})` : text));
    }
  };
  page.on("console", onConsole);
  page.on("pageerror", (error) => errors.push(said(`exception: ${error.message ?? error}`)));
  page.on("request", (request) => requests.push(request.url()));
  return {
    errors: () => [...errors],
    requests: () => [...requests],
    clearErrors: () => {
      errors = [];
    },
  };
}

// Checks through `check(condition, message)` that `seen` (of watch) saw no error since it was
// last cleared, `what` naming what ran meanwhile, and clears it.
export function checkNoErrors(seen, what, check) {
  const errors = seen.errors();
  check(errors.length === 0, `${what}: ${errors.length} error(s):\n  ${errors.join("\n  ")}`);
  seen.clearErrors();
}

// The addresses among `requests` that `own` does not accept.
export function fetchedElsewhere(requests, own) {
  return requests.filter((url) => !own(url));
}

// axe-core's violations of the accessibility rules in `page`'s document as it stands, frames left
// out (a frame that runs no script cannot run axe: check its document on its own): each as
// "rule (impact): where". axe is put into the page first if it is not there.
export async function accessibilityViolations(page) {
  if (!(await page.evaluate(`typeof axe !== "undefined"`))) {
    await page.evaluate(fs.readFileSync(installed("axe-core/axe.min.js"), "utf8"));
  }
  return page.evaluate(`(async () => {
    const results = await axe.run(document, { iframes: false, resultTypes: ["violations"] });
    return results.violations.map((violation) => violation.id + " (" + violation.impact + "): " +
      violation.nodes.map((node) => node.target.join(" ")).join(", "));
  })()`);
}

// Replaces what the field of id `id` holds by typing `text`, as a player does.
export async function typeIntoField(page, id, text) {
  await page.click(`#${id}`);
  await page.keyboard.press("End");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Home");
  await page.keyboard.up("Shift");
  await page.keyboard.press("Backspace");
  if (text !== "") await page.keyboard.type(text);
}

// Waits until `expression` holds in the page, checking every 50 ms.
export async function waitFor(page, expression, what, seconds = 240) {
  const until = Date.now() + seconds * 1000;
  while (!(await page.evaluate(expression))) {
    if (Date.now() > until) throw new Error(`waited in vain for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// How wide the page's content is, and how wide its window: a page that scrolls sideways has the
// first larger.
export function pageWidth(page) {
  return page.evaluate(`({
    content: document.documentElement.scrollWidth,
    window: document.documentElement.clientWidth,
  })`);
}

// Sets the window's size in CSS pixels, one device pixel each.
export function setWindow(page, width, height) {
  return page.setViewport({ width, height, deviceScaleFactor: 1 });
}

// Saves a PNG of the page's top `width` × `height` pixels, beyond the window if need be, in
// `file`.
export async function saveScreenshot(page, file, width, height) {
  await page.screenshot({
    path: file,
    clip: { x: 0, y: 0, width, height },
    captureBeyondViewport: true,
  });
}

// Ends the test: with status 1 and every failure, or with `success` said.
export function endTest(failures, success) {
  if (failures.length > 0) {
    console.error(failures.join("\n"));
    process.exit(1);
  }
  console.log(success);
  process.exit(0);
}
