// The browsers that the page's and the report's tests open, through puppeteer-core: headless
// Chromium over the DevTools protocol and headless Firefox ESR over WebDriver BiDi, each with a
// fresh profile in the test's folder and nothing that reaches the network by itself. A test runs
// every check in each browser in turn (forEachBrowser), and leaves no browser behind: each is
// stopped by its process group's id when the steps end, fail or take too long, and when Node exits.
//
// puppeteer-core is the one that cmake/needs.sh installs from tests/browser/package-lock.json into
// the build folder; NODE_PATH names that folder's node_modules.
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

export const browserNames = ["chromium", "firefox"];

// Debian's programs.
const programs = { chromium: "chromium", firefox: "firefox-esr" };

function driver() {
  try {
    return createRequire(import.meta.url)("puppeteer-core");
  } catch (error) {
    throw new Error(
      "puppeteer-core is not installed: run 'bash cmake/needs.sh test BUILD_FOLDER' and set " +
        `NODE_PATH to BUILD_FOLDER/browser/node_modules (${error.message})`,
    );
  }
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

// Starts browser `name` (one of browserNames) with its profile in `work`, which must exist.
export async function launch(name, work) {
  const profile = path.join(work, `${name}-profile`);
  fs.rmSync(profile, { recursive: true, force: true });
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
  const browser =
    name === "chromium"
      ? await driver().launch({
          ...common,
          browser: "chrome",
          pipe: true,
          // --no-sandbox: needed as root and in a container without user namespaces; the pages
          // are our own.
          args: ["--no-sandbox", "--disable-gpu", "--disable-quic"],
        })
      : await driver().launch({
          ...common,
          browser: "firefox",
          extraPrefsFirefox: quietFirefox,
        });
  running.add(browser.process().pid);
  return browser;
}

// Closes `browser`, and stops its process group whatever happens.
export async function close(browser) {
  const pid = browser.process()?.pid;
  await Promise.race([
    browser.close().catch(() => {}),
    new Promise((resolve) => setTimeout(resolve, 10_000)),
  ]);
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
// (both drivers report the workers' messages as the page's), the exceptions none of them caught,
// and every address asked for (Firefox tells only those of the network, not file: or blob:). `errors()` and `requests()`
// give what was seen so far; `clear()` forgets it.
export function watch(page) {
  let errors = [];
  let requests = [];
  const onConsole = (message) => {
    if (message.type() === "error" || message.type() === "assert") {
      const where = message.location()?.url ?? "";
      errors.push(`console.${message.type()}: ${message.text()}${where ? ` (${where})` : ""}`);
    }
  };
  page.on("console", onConsole);
  page.on("pageerror", (error) => errors.push(`exception: ${error.message ?? error}`));
  page.on("request", (request) => requests.push(request.url()));
  return {
    errors: () => [...errors],
    requests: () => [...requests],
    clear: () => {
      errors = [];
      requests = [];
    },
  };
}

// The addresses among `requests` that `own` does not accept.
export function fetchedElsewhere(requests, own) {
  return requests.filter((url) => !own(url));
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

// Saves a PNG of the page's top `width` × `height` pixels, beyond the window if need be, in `file`.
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
