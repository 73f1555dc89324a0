// The page as a player uses it, in any browser the driver opens: on a phone's width and at 200 %
// zoom, from the keyboard, with a gap in its bombers, its refusals and a failing expression, a link
// opened while a search runs, the report's links, what a screen reader hears and what axe-core
// finds in every state, and what its Save buttons give against what the Linux program prints and
// writes. `page` is the driver's page of `browser`, whose saved files land in `downloads`;
// `check(condition, message)` notes a failure; nothing here ends the test.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { accessibilityViolations, savedFile, setWindow, typeIntoField } from "./browser/launch.mjs";

// Two bombers with steps of their own: a ranking of twenty, a report with twenty pictures.
const ownSteps = "\n\na=1,a<8000,a=a+250\nb=0,b<8000,b=b+2000\nc=2,c<8000,c=c+250\n\n";
// Long enough to be under way, on two workers, for as long as it is looked at: a few minutes.
const long = "\n\na=1,a<8000,a=a+1\nb=0,b<8000,b=b+500\nc=2,c<8000,c=c+50\n\n";
const longFirst = long.split("\n")[2];

// How many labels the report's chart in `report` shows, and the smallest of them in CSS pixels:
// a function's text, to run in the page.
const chartLabels = `(report) => {
  const chart = report.querySelector("svg.chart");
  const scale = chart.getBoundingClientRect().width / chart.viewBox.baseVal.width;
  const labels = [...chart.querySelectorAll("text")].filter(
    (text) => text.getBoundingClientRect().width > 0,
  );
  const sizes = labels.map((text) => parseFloat(getComputedStyle(text).fontSize) * scale);
  return { labels: labels.length, smallest: Math.min(...sizes) };
}`;

const ended = `document.body.dataset.state === "done"
  && !document.getElementById("patterns").hidden
  && document.getElementById("report").contentDocument?.querySelector("footer") != null`;

export async function checkPageUi({ page, pageUrl, bombsight, work, downloads, check, browser }) {
  const open = async (dialog = null, run = false) => {
    const address = dialog === null ? "" : `#dialog=${encodeURIComponent(dialog)}`;
    await page.goto("about:blank");
    await page.goto(pageUrl + address + (run ? "&run" : ""));
    await page.waitForFunction(
      `["ready", "running", "done"].includes(document.body?.dataset.state)`,
    );
  };
  const waitFor = (expression) => page.waitForFunction(expression, { timeout: 240_000 });
  const focus = () => page.evaluate(() => [document.body.dataset.state, document.activeElement.id]);
  const said = (id) => page.evaluate((id) => document.getElementById(id).textContent, id);
  const typeInto = (id, text) => typeIntoField(page, id, text);
  // axe-core's findings in the page as it stands, `what` naming the state.
  const accessible = async (what) => {
    const violations = await accessibilityViolations(page);
    check(violations.length === 0, `${what}: axe finds\n  ${violations.join("\n  ")}`);
  };

  // A phone: nothing scrolls sideways, each bomber's fields stack, the report fits its frame,
  // which is as tall as the report, and its chart's labels can be read.
  await setWindow(page, 390, 844);
  await open(ownSteps, true);
  await waitFor(ended);
  await new Promise((resolve) => setTimeout(resolve, 300));
  const phone = await page.evaluate(`(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const frame = document.getElementById("report");
    const report = frame.contentDocument;
    return {
      ...(${chartLabels})(report),
      page: document.documentElement.scrollWidth,
      window: document.documentElement.clientWidth,
      stacked: box("increment-2").top > box("offset-2").bottom - 1,
      frame: frame.clientWidth,
      report: report.documentElement.scrollWidth,
      ranking: report.querySelector("table.ranking").getBoundingClientRect().width,
      height: frame.getBoundingClientRect().height,
      content: report.documentElement.getBoundingClientRect().height,
    };
  })()`);
  check(phone.page <= phone.window, `at 390 px the page is ${phone.page} px wide`);
  check(phone.stacked, "at 390 px a bomber's offset and increment do not stack");
  check(phone.report <= phone.frame, `the report is ${phone.report} px in ${phone.frame}`);
  check(phone.ranking <= phone.frame, `the report's ranking is ${phone.ranking} px wide`);
  check(
    Math.abs(phone.height - phone.content) < 4,
    `the report's frame is ${phone.height} px tall for ${phone.content} px of report`,
  );
  check(
    phone.labels > 5 && phone.smallest >= 9.5,
    `at 390 px the chart's ${phone.labels} labels are down to ${phone.smallest} px`,
  );

  // The report that --report writes, on its own at 390 px: it fits, its chart readable too.
  const written = path.join(work, `ui-report-${browser}.html`);
  spawnSync(bombsight, ["--report", written], { input: ownSteps, encoding: "utf8" });
  await page.goto("file://" + path.resolve(written));
  const standalone = await page.evaluate(`({
    ...(${chartLabels})(document),
    width: document.documentElement.scrollWidth,
    window: document.documentElement.clientWidth,
  })`);
  check(
    standalone.width <= standalone.window && standalone.smallest >= 9.5,
    `the report alone at 390 px: ${JSON.stringify(standalone)}`,
  );
  await accessible("the report alone");

  // 200 % zoom on a laptop, 640 CSS px: the notes beside the bombers neither widen the page nor
  // shrink to a column of words.
  await setWindow(page, 640, 800);
  await open();
  await typeInto("increment-1", "1,2");
  await typeInto("increment-2", "7");
  await typeInto("increment-3", "9");
  const zoomed = await page.evaluate(() => {
    const width = (id) => document.getElementById(id).getBoundingClientRect().width;
    return {
      page: document.documentElement.scrollWidth,
      window: document.documentElement.clientWidth,
      notes: [width("bomber-1-refusal"), width("bomber-2-refusal")],
      fields: width("offset-2") + width("increment-2"),
      said: [1, 2].map((n) => document.getElementById(`bomber-${n}-refusal`).textContent !== ""),
    };
  });
  check(zoomed.said.every((note) => note), "at 640 px the notes are not there");
  check(zoomed.page <= zoomed.window, `at 640 px with notes the page is ${zoomed.page} px wide`);
  check(
    zoomed.notes.every((note) => note >= zoomed.fields),
    `at 640 px the notes are ${zoomed.notes} px wide beside fields of ${zoomed.fields}`,
  );
  await accessible("a gap in the bombers, with bombers left out");

  // The report's links lead to their pictures, in the page's scroll, from the mouse and from the
  // keyboard: the picture is marked and takes the focus, and the report stays whole.
  await setWindow(page, 1000, 900);
  await open(ownSteps, true);
  await waitFor(ended);
  await accessible("a search done");
  const framed = await page.evaluate(() => document.getElementById("report").srcdoc);
  const frame = page.frames().find((each) => each !== page.mainFrame());
  const asked = async (rank) => {
    await new Promise((resolve) => setTimeout(resolve, 300));
    return page.evaluate((rank) => {
      const framed = document.getElementById("report");
      const report = framed.contentDocument;
      const picture = report.getElementById(`pattern-${rank}`);
      return {
        top: framed.getBoundingClientRect().top + picture.getBoundingClientRect().top,
        whole: report.querySelectorAll("figure.pattern").length,
        scrolled: window.scrollY,
        focused: document.activeElement === framed && report.activeElement === picture,
        marked: [...report.querySelectorAll("figure.pattern[data-asked]")].map((f) => f.id),
      };
    }, rank);
  };
  await (await frame.$('a[href="#pattern-5"]')).click();
  const clicked = await asked(5);
  check(Math.abs(clicked.top) < 40, `rank 5's link left its picture at ${clicked.top} px`);
  check(clicked.whole === 20 && clicked.scrolled > 0, `after a link: ${JSON.stringify(clicked)}`);
  check(
    clicked.focused && clicked.marked.join() === "pattern-5",
    `rank 5's picture: ${JSON.stringify(clicked)}`,
  );
  await (await frame.$('a[href="#pattern-12"]')).focus();
  await page.keyboard.press("Enter");
  const entered = await asked(12);
  check(
    Math.abs(entered.top) < 40 && entered.focused && entered.marked.join() === "pattern-12",
    `Enter on rank 12's link: ${JSON.stringify(entered)}`,
  );
  // The report as the page frames it, on its own, for axe, which cannot run in a frame that runs
  // no script.
  await page.goto("about:blank");
  await page.setContent(framed);
  await accessible("the report in the page");

  // Every field has a name of its own.
  await open();
  const names = await page.evaluate(() =>
    [...document.querySelectorAll("input")].map(
      (input) => input.getAttribute("aria-label") ?? input.labels[0]?.textContent.trim() ?? "",
    ),
  );
  check(names.every((name) => name !== ""), `a field has no name: ${names}`);
  check(new Set(names).size === names.length, `two fields share a name: ${names}`);
  check(names.includes("Increment of bomber 10"), `the bombers' names: ${names}`);
  await accessible("an empty form");

  // Refusals say what is wrong, then how the console asks; a greyed Start says why.
  check((await said("start-reason")) !== "", "Start is greyed on an empty form without a word");
  await typeInto("core-size", "abc");
  await typeInto("increment-1", "1,2");
  check(
    /not a number.*\nThe console asks again:\nCore size: \[8000\] $/s.test(
      await said("core-size-refusal"),
    ),
    `core size refused: ${JSON.stringify(await said("core-size-refusal"))}`,
  );
  check(
    /^The increment has two parts.*Bad format\. Examples:/s.test(await said("bomber-1-refusal")),
    `bomber refused: ${JSON.stringify(await said("bomber-1-refusal"))}`,
  );
  check((await said("start-reason")) !== "", "no reason beside a greyed Start");
  await accessible("refusals");

  // A gap in the bombers is said where it is, and the search ends the list there.
  await typeInto("core-size", "");
  await typeInto("increment-1", "3044");
  await typeInto("offset-2", "4000");
  await typeInto("increment-3", "7");
  check(
    (await said("bomber-2-refusal")).startsWith("Bombers #2 to #3 are left out of the search"),
    `the gap: ${JSON.stringify(await said("bomber-2-refusal"))}`,
  );
  const address = await page.evaluate(() => [
    decodeURIComponent(location.hash),
    document.getElementById("start").disabled,
  ]);
  check(
    address[0] === "#dialog=\n\n3044\n\n" && !address[1],
    `with a gap, the search is ${JSON.stringify(address)}`,
  );

  // The whole dialog from the keyboard: typed, started with Enter, stopped with Escape,
  // continued, stopped again and quit, the focus always on the button that follows. Meanwhile the
  // status speaks only when the phase changes: its figures change, unannounced.
  await open(long);
  await typeInto("workers", "2");
  await page.click("#core-size");
  await page.keyboard.press("Enter");
  await waitFor(`document.getElementById("ranking").textContent !== ""`);
  check((await focus()).join() === "running,stop", `after Enter: ${await focus()}`);
  check(
    await page.evaluate(() => location.hash.endsWith("&run")),
    "the address of a running search does not start it again",
  );
  const heard = await page.evaluate(async () => {
    const live = '[role="status"], [role="alert"], [role="log"], [aria-live], output';
    const spoken = [];
    const watcher = new MutationObserver((changes) => {
      for (const change of changes) {
        const node = change.target.nodeType === 1 ? change.target : change.target.parentElement;
        const region = node.closest(live);
        if (region !== null && region.getAttribute("aria-live") !== "off") {
          spoken.push(region.id || region.tagName);
        }
      }
    });
    watcher.observe(document.body, { subtree: true, childList: true, characterData: true });
    const figures = document.getElementById("figures").textContent;
    await new Promise((resolve) => setTimeout(resolve, 1500));
    watcher.disconnect();
    return { spoken, figures, now: document.getElementById("figures").textContent };
  });
  check(heard.figures !== heard.now, `the figures stood still: ${heard.now}`);
  check(heard.spoken.length === 0, `while the search ran, a screen reader heard ${heard.spoken}`);
  await accessible("a search under way");
  await page.keyboard.press("Escape");
  await waitFor(`document.body.dataset.state === "stopped"`);
  check((await focus()).join() === "stopped,continue", `after Escape: ${await focus()}`);
  check((await said("phase")) === "Stopped", `the stopped status: ${await said("status")}`);
  await accessible("a search stopped");
  await page.keyboard.press("Enter");
  check((await focus()).join() === "running,stop", `after Continue: ${await focus()}`);

  // A link opened while the search runs asks first; Escape, as Keep, leaves the search running.
  const offer = async () => {
    await page.evaluate(() => {
      location.hash = "#dialog=%0A%0A7%0A%0A&run";
    });
    await waitFor(`!document.getElementById("link-offer").hidden`);
  };
  const kept = () =>
    page.evaluate(() => [
      document.body.dataset.state,
      document.getElementById("link-offer").hidden,
      document.getElementById("increment-1").value,
      location.hash.endsWith("&run"),
    ]);
  await offer();
  check((await focus())[1] === "link-replace", `the link's question: ${await focus()}`);
  await accessible("a link asked about");
  await page.keyboard.press("Escape");
  check(
    (await kept()).join() === `running,true,${longFirst},true`,
    `Escape on the link's question: ${await kept()}`,
  );
  await offer();
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  check((await kept()).join() === `running,true,${longFirst},true`, `kept: ${await kept()}`);
  await page.keyboard.press("Escape");
  await waitFor(`document.body.dataset.state === "stopped"`);
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  await waitFor(`document.body.dataset.state === "done"`);
  const quit = await page.evaluate(() => [
    document.getElementById("phase").textContent,
    document.getElementById("figures").textContent,
  ]);
  check(
    quit[0] === "Quit" && /candidates?$/.test(quit[1]) && !quit[1].includes("left"),
    `after Quit: ${quit}`,
  );

  // A failing expression marks its field; one candidate is one.
  await open("\n\na=1,a<100,a=a+1\nb=0,b<8000,b=b+100\na/(a-50)\n\n", true);
  await waitFor(`document.body.dataset.state === "done"`);
  const failed = await page.evaluate(() => [
    document.getElementById("increment-2").getAttribute("aria-invalid"),
    document.getElementById("bomber-2-refusal").textContent,
  ]);
  check(failed[0] === "true" && failed[1] !== "", `the failed field: ${failed}`);
  await accessible("a failed search");
  await open("\n\n3044\n\n", true);
  await waitFor(`document.body.dataset.state === "done"`);
  const one = await said("figures");
  check(/^(100% \| 1 of )?1 candidate$/.test(one), `one candidate: ${one}`);

  // What the Save buttons give: the console's ranking, the page --report writes (but for the
  // time it took), and the slices' states, which --merge merges into the console's lines. Last,
  // as a browser may take the focus from the page to show what it saved.
  await open(ownSteps, true);
  await waitFor(ended);
  const run = spawnSync(bombsight, ["--report", path.join(work, "ui-report.html")], {
    input: ownSteps,
    encoding: "utf8",
  });
  const [progress, ranking] = run.stdout
    .split("Hit ^C to see the best so far\n")[1]
    .split("The best:\n");
  const saveOf = (selector) => savedFile(downloads, () => page.click(selector));
  const savedRanking = await saveOf("#save-ranking");
  check(
    savedRanking.name.startsWith("bombsight-ranking") && savedRanking.text === ranking,
    "the saved ranking is not the console's",
  );
  const savedReport = await saveOf("#save-report");
  const timeless = (html) => html.replace(/<td id="time-spent">[^<]*</, "<td>");
  check(
    timeless(savedReport.text) ===
      timeless(fs.readFileSync(path.join(work, "ui-report.html"), "utf8")),
    "the saved report is not the page that --report writes",
  );
  const count = await page.evaluate(() => document.querySelectorAll("#save-states button").length);
  const states = [];
  for (let i = 1; i <= count; ++i) {
    const state = await saveOf(`#save-states button:nth-child(${i})`);
    const file = path.join(work, `${browser}-${i}-${state.name}`);
    fs.writeFileSync(file, state.text);
    states.push(file);
  }
  const merge = spawnSync(bombsight, ["--merge", ...states], { encoding: "utf8" });
  check(
    states.length > 0 && merge.stdout === `${progress}The best:\n${ranking}`,
    `--merge of the saved states: ${merge.status} ${merge.stderr}`,
  );
}
