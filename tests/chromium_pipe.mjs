// Headless Chromium driven through the DevTools protocol over --remote-debugging-pipe: messages of
// JSON ended by a NUL byte, written to its descriptor 3 and read from its descriptor 4. So a test
// needs no package beyond Node itself.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

// Starts Chromium with its profile in `work`. Its `send(method, params, sessionId)` answers with
// the result; `event(method, sessionId)` waits for the next such event; `events` holds every event
// not yet waited for, `log()` what Chromium wrote on standard error.
export function startChromium(chromium, work) {
  const browser = spawn(
    chromium,
    [
      "--headless",
      // Needed as root and in a container without user namespaces; the page is our own.
      "--no-sandbox",
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--hide-scrollbars",
      `--user-data-dir=${path.join(work, "profile")}`,
      "--remote-debugging-pipe",
      "about:blank",
    ],
    { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] },
  );
  let browserLog = "";
  browser.stderr.on("data", (data) => (browserLog += data));
  const toBrowser = browser.stdio[3];
  const fromBrowser = browser.stdio[4];

  let nextId = 1;
  const waiting = new Map();
  const events = [];
  const eventWaiters = [];
  let buffered = "";
  fromBrowser.on("data", (data) => {
    buffered += data.toString("utf8");
    let end;
    while ((end = buffered.indexOf("\0")) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (message.id !== undefined && waiting.has(message.id)) {
        const { resolve, reject } = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else if (message.method) {
        events.push(message);
        for (const waiter of eventWaiters.splice(0)) waiter();
      }
    }
  });

  function send(method, params = {}, sessionId = undefined) {
    const id = nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    toBrowser.write(JSON.stringify(message) + "\0");
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
  }

  async function event(method, sessionId) {
    for (;;) {
      const found = events.findIndex((e) => e.method === method && e.sessionId === sessionId);
      if (found >= 0) return events.splice(found, 1)[0];
      await new Promise((resolve) => eventWaiters.push(resolve));
    }
  }

  return { process: browser, send, event, events, log: () => browserLog };
}

// Saves a PNG of the page's top `width` × `height` pixels, beyond the window if need be, in
// `file`.
export async function saveScreenshot(send, sessionId, file, width, height) {
  const shot = await send(
    "Page.captureScreenshot",
    {
      format: "png",
      captureBeyondViewport: true,
      clip: { x: 0, y: 0, width, height, scale: 1 },
    },
    sessionId,
  );
  fs.writeFileSync(file, Buffer.from(shot.data, "base64"));
}

// The addresses that the pages asked for, among `events`, but for those that `own` accepts.
export function fetchedElsewhere(events, own) {
  return events
    .filter((e) => e.method === "Network.requestWillBeSent")
    .map((e) => e.params.request.url)
    .filter((url) => !own(url));
}

// Runs `steps` with a Chromium started for them (as startChromium() gives it), then closes it.
// Whatever the steps throw is added to `failures`, with Chromium's log; steps that take longer
// than `seconds` end the test.
export async function withChromium(chromium, work, seconds, failures, steps) {
  const browser = startChromium(chromium, work);
  const timeout = setTimeout(() => {
    console.error(`Chromium did not finish in time:\n${failures.join("\n")}\n${browser.log()}`);
    browser.process.kill("SIGKILL");
    process.exit(1);
  }, seconds * 1000);
  try {
    await steps(browser);
    await browser.send("Browser.close").catch(() => {});
  } catch (error) {
    failures.push(`DevTools: ${error.message}\n${browser.log()}`);
    browser.process.kill("SIGKILL");
  }
  clearTimeout(timeout);
}

// Ends the test: with status 1 and every failure, or with `success` said.
export function endTest(failures, success) {
  if (failures.length > 0) {
    console.error(failures.join("\n"));
    process.exit(1);
  }
  console.log(success);
}
