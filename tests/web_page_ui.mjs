// The page as a player uses it, in any browser the driver opens: on a phone's width, from the
// keyboard, with a gap in its bombers, its refusals and a failing expression, a link opened while
// a search runs, the report's links, and what its Save buttons give against what the Linux
// program prints and writes. `page` is the driver's page of `browser`, `check(condition,
// message)` notes a failure; nothing here ends the test.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

// Two bombers with steps of their own: a ranking of twenty, a report with twenty pictures.
const ownSteps = "\n\na=1,a<8000,a=a+250\nb=0,b<8000,b=b+2000\nc=2,c<8000,c=c+250\n\n";
// Long enough to be under way when it is looked at.
const long = "\n\na=1,a<8000,a=a+25\nb=0,b<8000,b=b+1000\nc=2,c<8000,c=c+50\n\n";

const ended = `document.body.dataset.state === "done"
  && !document.getElementById("patterns").hidden
  && document.getElementById("report").contentDocument?.querySelector("footer") != null`;

// Sets form fields as typing does, and returns what the page says at `ids` afterwards.
const typeIn = (values, ids) => `(() => {
  for (const [id, value] of ${JSON.stringify(Object.entries(values))}) {
    const input = document.getElementById(id);
    input.value = value;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  return Object.fromEntries(${JSON.stringify(ids)}.map((id) => {
    const element = document.getElementById(id);
    return [id, element.textContent || element.getAttribute("aria-invalid") || ""];
  }));
})()`;

export async function checkPageUi({ page, pageUrl, bombsight, work, check, browser }) {
  const open = async (dialog = null, run = false) => {
    const address = dialog === null ? "" : `#dialog=${encodeURIComponent(dialog)}`;
    await page.goto("about:blank");
    await page.goto(pageUrl + address + (run ? "&run" : ""));
    await page.waitForFunction(
      `["ready", "running", "done"].includes(document.body?.dataset.state)`,
    );
  };

  // A phone: nothing scrolls sideways, each bomber's fields stack, the report fits its frame,
  // which is as tall as the report.
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
  await open(ownSteps, true);
  await page.waitForFunction(ended, { timeout: 240_000 });
  await new Promise((resolve) => setTimeout(resolve, 300));
  const phone = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect();
    const frame = document.getElementById("report");
    const report = frame.contentDocument;
    return {
      page: document.documentElement.scrollWidth,
      window: document.documentElement.clientWidth,
      stacked: box("increment-2").top > box("offset-2").bottom - 1,
      frame: frame.clientWidth,
      report: report.documentElement.scrollWidth,
      ranking: report.querySelector("table.ranking").getBoundingClientRect().width,
      height: frame.getBoundingClientRect().height,
      content: report.documentElement.getBoundingClientRect().height,
    };
  });
  check(phone.page <= phone.window, `at 390 px the page is ${phone.page} px wide`);
  check(phone.stacked, "at 390 px a bomber's offset and increment do not stack");
  check(phone.report <= phone.frame, `the report is ${phone.report} px in ${phone.frame}`);
  check(phone.ranking <= phone.frame, `the report's ranking is ${phone.ranking} px wide`);
  check(
    Math.abs(phone.height - phone.content) < 4,
    `the report's frame is ${phone.height} px tall for ${phone.content} px of report`,
  );

  // The report's links lead to its pictures, in the page's scroll, and leave the report whole.
  await page.setViewport({ width: 1000, height: 900, deviceScaleFactor: 1 });
  const frame = page.frames().find((each) => each !== page.mainFrame());
  await (await frame.$('a[href="#pattern-5"]')).click();
  await new Promise((resolve) => setTimeout(resolve, 300));
  const link = await page.evaluate(() => {
    const framed = document.getElementById("report");
    const report = framed.contentDocument;
    const picture = report.getElementById("pattern-5").getBoundingClientRect();
    return {
      top: framed.getBoundingClientRect().top + picture.top,
      whole: report.querySelectorAll("figure.pattern").length,
      scrolled: window.scrollY,
    };
  });
  check(Math.abs(link.top) < 40, `rank 5's link left its picture at ${link.top} px`);
  check(link.whole === 20 && link.scrolled > 0, `after a link: ${JSON.stringify(link)}`);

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

  // Refusals say what is wrong, then how the console asks; a greyed Start says why.
  const empty = await page.evaluate(() => document.getElementById("start-reason").textContent);
  check(empty !== "", "Start is greyed on an empty form without a word");
  const refused = await page.evaluate(
    typeIn({ "core-size": "abc", "increment-1": "1,2" }, [
      "core-size-refusal",
      "bomber-1-refusal",
      "start-reason",
    ]),
  );
  check(
    /not a number.*\nThe console asks again:\nCore size: \[8000\] $/s.test(
      refused["core-size-refusal"],
    ),
    `core size refused: ${JSON.stringify(refused["core-size-refusal"])}`,
  );
  check(
    /^The increment has two parts.*Bad format\. Examples:/s.test(refused["bomber-1-refusal"]),
    `bomber refused: ${JSON.stringify(refused["bomber-1-refusal"])}`,
  );
  check(refused["start-reason"] !== "", "no reason beside a greyed Start");

  // A gap in the bombers is said where it is, and the search ends the list there.
  const gap = await page.evaluate(
    typeIn(
      { "core-size": "", "increment-1": "3044", "offset-2": "4000", "increment-3": "7" },
      ["bomber-2-refusal"],
    ),
  );
  check(
    gap["bomber-2-refusal"].startsWith("Bombers #2 to #3 are left out of the search"),
    `the gap: ${JSON.stringify(gap["bomber-2-refusal"])}`,
  );
  const dialog = await page.evaluate(() => [
    decodeURIComponent(location.hash),
    document.getElementById("start").disabled,
  ]);
  check(
    dialog[0] === "#dialog=\n\n3044\n\n" && !dialog[1],
    `with a gap, the search is ${JSON.stringify(dialog)}`,
  );

  // The whole dialog from the keyboard: typed, started with Enter, stopped with Escape,
  // continued, stopped again and quit, the focus always on the button that follows.
  await open(long);
  // On two workers, as on as many as a machine of many cores has it would be over before the keys.
  await page.evaluate(() => {
    document.getElementById("workers").value = "2";
  });
  await page.click("#core-size");
  await page.keyboard.press("Enter");
  await page.waitForFunction(`document.getElementById("ranking").textContent !== ""`);
  const focus = async () =>
    page.evaluate(() => [document.body.dataset.state, document.activeElement.id]);
  check((await focus()).join() === "running,stop", `after Enter: ${await focus()}`);
  check(
    await page.evaluate(() => location.hash.endsWith("&run")),
    "the address of a running search does not start it again",
  );
  await page.keyboard.press("Escape");
  check((await focus()).join() === "stopped,continue", `after Escape: ${await focus()}`);
  await page.keyboard.press("Enter");
  check((await focus()).join() === "running,stop", `after Continue: ${await focus()}`);

  // A link opened while the search runs asks first; kept, the search goes on.
  await page.evaluate(() => {
    location.hash = "#dialog=%0A%0A7%0A%0A&run";
  });
  await page.waitForFunction(`!document.getElementById("link-offer").hidden`);
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  const kept = await page.evaluate(() => [
    document.body.dataset.state,
    document.getElementById("increment-1").value,
    location.hash.endsWith("&run"),
  ]);
  check(kept.join() === "running,a=1,a<8000,a=a+25,true", `kept: ${kept}`);
  await page.keyboard.press("Escape");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  const quit = await page.evaluate(() => [
    document.body.dataset.state,
    document.getElementById("status").textContent,
  ]);
  check(
    quit[0] === "done" && /candidates? \| quit$/.test(quit[1]) && !quit[1].includes("left"),
    `after Quit: ${quit}`,
  );

  // A failing expression marks its field; one candidate is one.
  await open("\n\na=1,a<100,a=a+1\nb=0,b<8000,b=b+100\na/(a-50)\n\n", true);
  await page.waitForFunction(`document.body.dataset.state === "done"`, { timeout: 240_000 });
  const failed = await page.evaluate(() => [
    document.getElementById("increment-2").getAttribute("aria-invalid"),
    document.getElementById("bomber-2-refusal").textContent,
  ]);
  check(failed[0] === "true" && failed[1] !== "", `the failed field: ${failed}`);
  await open("\n\n3044\n\n", true);
  await page.waitForFunction(`document.body.dataset.state === "done"`, { timeout: 240_000 });
  const one = await page.evaluate(() => document.getElementById("status").textContent);
  check(/^(100% \| 1 of )?1 candidate \|/.test(one), `one candidate: ${one}`);

  // What the Save buttons give: the console's ranking, the page --report writes (but for the
  // time it took), and the slices' states, which --merge merges into the console's lines. Last,
  // as a browser may take the focus from the page to show what it saved.
  await open(ownSteps, true);
  await page.waitForFunction(ended, { timeout: 240_000 });
  const run = spawnSync(bombsight, ["--report", path.join(work, "ui-report.html")], {
    input: ownSteps,
    encoding: "utf8",
  });
  const [progress, ranking] = run.stdout
    .split("Hit ^C to see the best so far\n")[1]
    .split("The best:\n");
  const saved = await page.evaluate(() => {
    const click = (button) => (button.click(), lastSaved);
    return {
      ranking: click(document.getElementById("save-ranking")),
      report: click(document.getElementById("save-report")),
      states: [...document.querySelectorAll("#save-states button")].map(click),
    };
  });
  check(saved.ranking.text === ranking, "the saved ranking is not the console's");
  const timeless = (html) => html.replace(/<td id="time-spent">[^<]*</, "<td>");
  const written = fs.readFileSync(path.join(work, "ui-report.html"), "utf8");
  check(
    timeless(saved.report.text) === timeless(written),
    "the saved report is not the page that --report writes",
  );
  const states = saved.states.map((state) => {
    const file = path.join(work, `${browser}-${state.name}`);
    fs.writeFileSync(file, state.text);
    return file;
  });
  const merge = spawnSync(bombsight, ["--merge", ...states], { encoding: "utf8" });
  check(
    states.length > 0 && merge.stdout === `${progress}The best:\n${ranking}`,
    `--merge of the saved states: ${merge.status} ${merge.stderr}`,
  );
}
