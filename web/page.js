// The page: the console's dialog as a form, a search run by one worker per slice, and the merged
// ranking and progress lines, exactly as the console prints them.
//
// Everything from the address or the form is text. It reaches the document only through
// textContent and input values, never as markup, and nothing is loaded on its behalf. The one
// piece of markup shown is the engine's report, in a frame that runs no script.
"use strict";

const byId = (id) => document.getElementById(id);
const bomberCount = 10;
// What the console's dialog writes before each answer; each one is answered by the next answer.
const promptPattern = new RegExp(
  [
    String.raw`Core size: \[\d+\] `,
    String.raw`Target size: \[\d+\] `,
    String.raw`Offset value or generator #(\d+): `,
    String.raw`Increment value or generator #(\d+): `,
  ].join("|"),
  "g",
);
// How long the candidates are counted for the status, as the console's status line does.
const countSeconds = 5;
const redrawMilliseconds = 250;
// A search to start from: two bombers with one step, the second placed anywhere on a grid of
// the core, which the page searches in a few seconds.
const example = "8000\n100\na=2,a<1000,a=a+1\nb=1000,b<8000,b=b+1000\na\n\n";

let engine = null;
let search = null;
// The last file saved, kept for whoever checks what the page saves.
let lastSaved = null;

function setState(state) {
  document.body.dataset.state = state;
  const running = state === "running";
  const stopped = state === "stopped";
  byId("start").hidden = running || stopped;
  byId("stop").hidden = !running;
  byId("continue").hidden = !stopped;
  byId("quit").hidden = !stopped;
  byId("example").disabled = running || stopped;
  byId("start-reason").hidden = running || stopped;
  for (const input of document.querySelectorAll("#dialog input")) {
    input.disabled = running || stopped || input.dataset.fixed === "yes";
  }
  // The key that was pressed hides its button: the focus goes on to the one that takes its place.
  const focused = document.activeElement;
  if (focused === null || focused === document.body || focused.hidden || focused.disabled) {
    const next = { running: "stop", stopped: "continue", done: "start" }[state];
    if (next !== undefined) byId(next).focus();
  }
  showSaves();
}

// The form --------------------------------------------------------------------------------------

function makeBomberRows() {
  const body = document.querySelector("#bombers tbody");
  for (let n = 1; n <= bomberCount; ++n) {
    const row = document.createElement("tr");
    const name = document.createElement("th");
    name.scope = "row";
    name.textContent = `#${n}`;
    const offset = document.createElement("input");
    offset.id = `offset-${n}`;
    offset.setAttribute("aria-label", `Offset of bomber ${n}`);
    offset.maxLength = 126;
    offset.spellcheck = false;
    if (n === 1) {
      // The first bomber's offset is always 0: the console does not ask for it.
      offset.value = "0";
      offset.dataset.fixed = "yes";
      offset.disabled = true;
    }
    const increment = document.createElement("input");
    increment.id = `increment-${n}`;
    increment.setAttribute("aria-label", `Increment of bomber ${n}`);
    increment.maxLength = 126;
    increment.spellcheck = false;
    const refusal = document.createElement("output");
    refusal.id = `bomber-${n}-refusal`;
    refusal.className = "refusal";
    refusal.htmlFor = `offset-${n} increment-${n}`;
    for (const input of [offset, increment]) input.setAttribute("aria-describedby", refusal.id);
    const cells = [offset, increment, refusal].map((element) => {
      const cell = document.createElement("td");
      cell.append(element);
      return cell;
    });
    // Where the fields stack, on a narrow screen, each says what it is.
    cells[0].dataset.label = "Offset";
    cells[1].dataset.label = "Increment";
    row.append(name, ...cells);
    body.append(row);
  }
}

const field = (id) => byId(id).value;

// An answer that ends the console's list of bombers: an empty line, or one whose first byte is a
// control character or beyond ASCII.
function endsBombers(answer) {
  return answer === "" || answer.charCodeAt(0) <= 13 || answer.charCodeAt(0) >= 128;
}

// The bombers the form gives, as far as the first field that ends them: each with its offset and
// increment answers.
function formBombers() {
  const bombers = [];
  for (let n = 1; n <= bomberCount; ++n) {
    const offset = n === 1 ? "0" : field(`offset-${n}`);
    const increment = field(`increment-${n}`);
    if (endsBombers(offset) || endsBombers(increment)) break;
    bombers.push({ offset, increment });
  }
  return bombers;
}

// The form as the lines the console would read on standard input.
function formDialog() {
  const lines = [field("core-size"), field("target-size")];
  formBombers().forEach((bomber, i) => {
    if (i > 0) lines.push(bomber.offset);
    lines.push(bomber.increment);
  });
  lines.push("");
  return lines.map((line) => line + "\n").join("");
}

function readDialog(text) {
  return JSON.parse(callEngine(engine, "bombsight_dialog", [text]));
}

// The prompts the console wrote for `text`, and the answer it read after each.
function promptsAndAnswers(text) {
  const dialog = readDialog(text);
  const prompts = [...dialog.transcript.matchAll(promptPattern)];
  return { dialog, prompts };
}

// A size field as the console reads it: the prompt it asks again with when it refuses.
function sizeRefusal(linesBefore, answer, promptStart) {
  const { prompts } = promptsAndAnswers(linesBefore + answer + "\n");
  const asked = prompts.filter((p) => p[0].startsWith(promptStart));
  return asked.length > 1 ? asked[asked.length - 1][0] : "";
}

// What is wrong with a size the console refuses, in a player's words. The console reads a
// number from the answer's start, after blanks, and ignores the rest.
function sizeMistake(name, answer) {
  const digits = /^[\t\n\v\f\r ]*([+-]?)(\d*)/.exec(answer);
  const rule = `${name} is a whole number from 1 to 2,147,483,647.`;
  if (digits[2] === "") return `This is not a number. ${rule}`;
  if (Number(digits[2]) > 2147483647) return `This is too large. ${rule}`;
  return `This is too small. ${rule}`;
}

// How many texts the console splits an answer into (its line's end included), at most three:
// 0 when it begins with a separator.
function answerParts(answer) {
  if (/^[,;]/.test(answer)) return 0;
  return Math.min(3, (answer + "\n").split(/[,;]+/).length);
}

// What the console says of a bomber's answers when it asks for them again, after what is wrong
// in a player's words; the field at fault in `wrong`.
function bomberRefusal(n, offset, increment) {
  // The bomber's answers come after two default sizes and, from the second bomber on, a first
  // bomber whose increment is 1.
  const before = n === 1 ? "\n\n" : "\n\n1\n" + offset + "\n";
  const { dialog } = promptsAndAnswers(before + increment + "\n");
  const bad = dialog.transcript.indexOf("Bad format");
  if (bad < 0) return { text: "", wrong: null };
  const message = dialog.transcript.slice(bad);
  const offsetParts = answerParts(offset);
  const [name, parts] =
    offsetParts === 1 || offsetParts === 3
      ? ["increment", answerParts(increment)]
      : ["offset", offsetParts];
  const mistake =
    parts === 0
      ? `The ${name} begins with a comma or a semicolon.`
      : `The ${name} has two parts: it takes one expression, or a loop of three (start, ` +
        `condition, step) split by commas or semicolons.`;
  return {
    text: `${mistake}\nThe console says:\n${message.slice(0, message.lastIndexOf("\n") + 1)}`,
    wrong: byId(`${name}-${n}`),
  };
}

// Where the bombers end while more is typed from there on: the field that ends them, which the
// search stops at as the console's dialog does, and what it leaves out. Null when there is none.
function bomberGap(used) {
  const n = used + 1;
  let last = 0;
  for (let m = n; m <= bomberCount; ++m) {
    if ((m > 1 && field(`offset-${m}`) !== "") || field(`increment-${m}`) !== "") last = m;
  }
  if (last === 0) return null;
  const ending = n > 1 && endsBombers(field(`offset-${n}`)) ? "offset" : "increment";
  const left = last === n ? `Bomber #${n} is` : `Bombers #${n} to #${last} are`;
  const why =
    field(`${ending}-${n}`) === ""
      ? `this empty ${ending} ends the list`
      : `this ${ending} begins with a control character or a letter beyond ASCII, which ends ` +
        `the list`;
  const rule = "as an empty answer ends the console's dialog";
  return { n, text: `${left} left out of the search: ${why}, ${rule}.` };
}

// Says beside each field what the console would refuse; returns whether the form is fit to run.
function checkForm() {
  let fit = true;
  // What is wrong, in a player's words, then the console's own words in its own type.
  const say = (id, text, input) => {
    const output = byId(id);
    const [words, consoleText = ""] = text.split(/(?<=\n)(?=The console )/);
    const consoleWords = document.createElement("span");
    consoleWords.className = "console";
    consoleWords.textContent = consoleText;
    output.replaceChildren(words, consoleWords);
    output.classList.remove("gap");
    if (input !== undefined) input.setAttribute("aria-invalid", text ? "true" : "false");
    if (text) fit = false;
  };
  for (const input of document.querySelectorAll("#dialog input")) {
    input.removeAttribute("aria-invalid");
  }
  for (const [id, before, start, name] of [
    ["core-size", "", "Core size", "A core size"],
    ["target-size", "\n", "Target size", "A target size"],
  ]) {
    const asked = sizeRefusal(before, field(id), start);
    const words = asked ? `${sizeMistake(name, field(id))}\nThe console asks again:\n${asked}` : "";
    say(`${id}-refusal`, words, byId(id));
  }
  const bombers = formBombers();
  for (let n = 1; n <= bomberCount; ++n) {
    const used = n <= bombers.length;
    byId(`increment-${n}`).closest("tr").classList.toggle("unused", !used);
    const bomber = bombers[n - 1];
    const refusal = used ? bomberRefusal(n, bomber.offset, bomber.increment) : { text: "" };
    say(`bomber-${n}-refusal`, refusal.text, refusal.wrong ?? undefined);
  }
  // The rows as far as one past the last typed, so that the next bomber is always there to type.
  let lastTyped = 0;
  for (let n = 1; n <= bomberCount; ++n) {
    if ((n > 1 && field(`offset-${n}`) !== "") || field(`increment-${n}`) !== "") lastTyped = n;
  }
  for (let n = 1; n <= bomberCount; ++n) {
    byId(`increment-${n}`).closest("tr").hidden = n > Math.max(2, lastTyped + 1);
  }
  const gap = bomberGap(bombers.length);
  if (gap !== null) {
    const output = byId(`bomber-${gap.n}-refusal`);
    output.textContent = gap.text;
    output.classList.add("gap");
  }
  let reason = "";
  if (!fit) reason = "Start waits until the fields marked in red are answers the console takes.";
  else if (bombers.length === 0) reason = "Start needs at least the first bomber's increment.";
  if (reason) fit = false;
  byId("start").disabled = !fit;
  byId("start-reason").textContent = reason;
  return fit;
}

// The address of the form: "#dialog=TEXT", with "&run" while its search runs, so that a reload
// or a bookmark brings it back.
function formAddress(running = false) {
  return "#dialog=" + encodeURIComponent(formDialog()) + (running ? "&run" : "");
}

function followAddress() {
  const address = formAddress(document.body.dataset.state === "running");
  if (location.hash !== address) history.replaceState(null, "", address);
}

// Fills the form with the answers that the console would take from `text`: where it asks again,
// the later answer stands.
function fillForm(text) {
  const { dialog, prompts } = promptsAndAnswers(text);
  for (const input of document.querySelectorAll("#dialog input:not([data-fixed])")) {
    if (input.id !== "workers") input.value = "";
  }
  prompts.forEach((prompt, i) => {
    if (i >= dialog.answers.length) return;
    const answer = dialog.answers[i].replace(/\n$/, "");
    const [text, offsetOf, incrementOf] = prompt;
    if (text.startsWith("Core size")) byId("core-size").value = answer;
    else if (text.startsWith("Target size")) byId("target-size").value = answer;
    else if (offsetOf) byId(`offset-${offsetOf}`).value = answer;
    else if (incrementOf) byId(`increment-${incrementOf}`).value = answer;
  });
}

// The dialog of the address, "#dialog=TEXT" with "&run" to start it at once: whether it holds
// one, and whether to start it.
function addressDialog() {
  const parts = location.hash.slice(1).split("&");
  const dialogPart = parts.find((part) => part.startsWith("dialog="));
  if (dialogPart === undefined) return null;
  try {
    const text = decodeURIComponent(dialogPart.slice("dialog=".length));
    return { text, run: parts.includes("run") };
  } catch (error) {
    if (!(error instanceof URIError)) throw error;
    return { text: null, run: false };
  }
}

// Fills the form from the address; returns whether to start its search.
function readAddress() {
  const dialog = addressDialog();
  if (dialog === null) return false;
  if (dialog.text === null) {
    byId("error").textContent = "The address holds no dialog that can be read.";
    return false;
  }
  fillForm(dialog.text);
  return dialog.run;
}

// A link opened while a search is under way or stopped: asked about first.
function offerLink() {
  const dialog = addressDialog();
  if (dialog === null || dialog.text === search?.dialog) {
    followAddress();
    return;
  }
  byId("link-offer").hidden = false;
  byId("link-replace").focus();
}

function takeLink() {
  byId("link-offer").hidden = true;
  if (document.body.dataset.state === "running") stopWorkers();
  setState("done");
  const runLink = readAddress();
  checkForm();
  if (runLink) start();
  else followAddress();
}

function keepSearch() {
  byId("link-offer").hidden = true;
  followAddress();
  byId(document.body.dataset.state === "running" ? "stop" : "continue").focus();
}

async function copyLink() {
  followAddress();
  const said = byId("copied");
  let copied = false;
  try {
    await navigator.clipboard.writeText(location.href);
    copied = true;
  } catch {
    // Where the clipboard's API is refused (an older browser, a page from disk in some), the
    // older way of copying a selection may still be allowed.
    const text = document.createElement("textarea");
    text.value = location.href;
    text.setAttribute("aria-hidden", "true");
    text.className = "hidden";
    document.body.append(text);
    text.select();
    copied = document.execCommand("copy");
    text.remove();
    byId("copy-link").focus();
  }
  said.textContent = copied
    ? "Copied: the link opens this form."
    : "The browser keeps the clipboard shut: copy the page's address instead.";
  setTimeout(() => {
    said.textContent = "";
  }, 4000);
}

function fillExample() {
  fillForm(example);
  checkForm();
  followAddress();
  byId("start").focus();
}

// The search ----------------------------------------------------------------------------------

let workerUrl = null;
// The engine's module, compiled once for the page and its workers.
let engineModule = null;
// Workers whose job is done, each with its engine made, kept for the next jobs: a search then
// starts none. A worker whose memory grew large for a big core is ended instead, as its memory
// cannot shrink; so is one whose search is stopped, as nothing else stops it.
const idleWorkers = [];
const keptWorkerMemory = 256 << 20;

function newWorker() {
  const idle = idleWorkers.pop();
  if (idle !== undefined) return idle;
  if (workerUrl === null) {
    const parts = ["engine", "engine-call", "worker"].map((id) => byId(id).textContent + "\n");
    workerUrl = URL.createObjectURL(new Blob(parts, { type: "text/javascript" }));
  }
  const worker = new Worker(workerUrl);
  worker.postMessage({ kind: "engine", module: engineModule });
  return worker;
}

function keepWorker(worker, memory) {
  worker.onmessage = null;
  worker.onerror = null;
  if (memory > keptWorkerMemory || idleWorkers.length >= maxIdleWorkers()) {
    worker.terminate();
  } else {
    idleWorkers.push(worker);
  }
}

// As many as a search on every core, or the last search, used, and the one that counts.
function maxIdleWorkers() {
  const slices = search === null ? 0 : search.slices.length;
  return Math.max(navigator.hardwareConcurrency || 1, slices) + 1;
}

// Workers made while the page waits for its first search, so that it starts at once.
function startIdleWorkers(count) {
  const made = [];
  for (let i = idleWorkers.length; i < count; ++i) made.push(newWorker());
  idleWorkers.push(...made);
}

// The slices' states for the engine: each as `--slice K/N --state` keeps it, ended by a form feed,
// which no state holds.
function slicesStates() {
  return search.slices.map((slice) => slice.state + "\f").join("");
}

// The slices merged as `bombsight --merge` merges them: their rows checked (which runs the loops
// again, too slow to do at every redraw) unless `checked` is false, and refused unless every slice
// is complete when `whole` is true.
function merged(checked, whole) {
  const flags = [checked ? 1 : 0, whole ? 1 : 0];
  return JSON.parse(callEngine(engine, "bombsight_merge", [search.dialog, slicesStates()], flags));
}

// Over the ranking, the name of each column of the console's rows, which are as wide as these
// while their numbers have five digits at most.
function rankingHead(bombers) {
  let names = "#1    ";
  let columns = "step  ";
  for (let n = 2; n <= bombers; ++n) {
    names += `#${n}`.padEnd(12);
    columns += "off   step  ";
  }
  return `${names.trimEnd()}\n${columns} -> ratio\n`;
}

function showRanking(text) {
  byId("ranking").textContent = text;
  byId("ranking-head").textContent = text === "" ? "" : rankingHead(search.bombers);
  showSaves();
}

// Whether the ranking shows: a merge refused says why instead.
function showBest(title, checked = true, whole = false) {
  const result = merged(checked, whole);
  byId("ranking-title").textContent = title;
  if (result.error !== undefined) {
    byId("error").textContent = result.error;
    return false;
  }
  showRanking(result.ranking);
  byId("progress").textContent = result.progress;
  return true;
}

function triedSoFar() {
  return search.slices.reduce((sum, slice) => sum + slice.tried, 0);
}

function searchSeconds() {
  const running = search.since === null ? 0 : performance.now() - search.since;
  return (search.before + running) / 1000;
}

// The status line; at the end, as the console's is gone then, with no time left.
function showStatus(fresh = false, end = false) {
  const total = search.total === null ? -1 : search.total;
  const figures = [triedSoFar(), total, searchSeconds(), fresh ? 1 : 0, end ? 1 : 0];
  byId("status").textContent = callEngine(engine, "bombsight_status", [], figures);
}

function redraw() {
  showStatus();
  if (search.changed) {
    search.changed = false;
    showBest("The best so far", false);
  }
}

function startCount() {
  if (search.total !== null) return;
  const counter = newWorker();
  search.counter = counter;
  counter.onmessage = (message) => {
    if (message.data.total !== "") search.total = Number(message.data.total);
    keepWorker(counter, message.data.memory);
    search.counter = null;
  };
  counter.postMessage({ kind: "count", dialog: search.dialog, seconds: countSeconds });
}

function startWorkers() {
  search.since = performance.now();
  search.report = null;
  search.slices.forEach((slice, i) => {
    if (slice.ended) return;
    const worker = newWorker();
    slice.worker = worker;
    worker.onmessage = (message) => onWorkerMessage(slice, message.data);
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      slice.worker = null;
      slice.ended = { error: "The worker failed: " + event.message };
      finishIfEnded();
    };
    worker.postMessage({
      kind: "search",
      dialog: search.dialog,
      resume: slice.state,
      number: i + 1,
      count: search.slices.length,
    });
  });
  startCount();
  search.timer = setInterval(redraw, redrawMilliseconds);
  setState("running");
  followAddress();
}

function onWorkerMessage(slice, message) {
  if (message.kind === "report") {
    slice.state = message.state;
    slice.tried = message.tried;
    search.changed = true;
    return;
  }
  const result = message.result;
  if (result.state !== undefined) {
    slice.state = result.state;
    slice.tried = result.tried;
  }
  slice.ended = result;
  keepWorker(slice.worker, message.memory);
  slice.worker = null;
  finishIfEnded();
}

function stopWorkers() {
  for (const slice of search.slices) {
    if (slice.worker !== null) slice.worker.terminate();
    slice.worker = null;
  }
  if (search.counter !== null) search.counter.terminate();
  search.counter = null;
  clearInterval(search.timer);
  search.before += performance.now() - search.since;
  search.since = null;
}

// The fields whose answer holds `text`, as the console splits it into texts.
function fieldsHolding(text) {
  const found = [];
  formBombers().forEach((bomber, i) => {
    const n = i + 1;
    for (const [name, answer] of [
      ["offset", n > 1 ? bomber.offset : null],
      ["increment", bomber.increment],
    ]) {
      if (answer === null) continue;
      const texts = (answer + "\n").split(/[,;]+/).slice(0, 3);
      if (texts.includes(text) || texts.includes(text + "\n")) found.push({ n, name });
    }
  });
  return found;
}

// An expression that failed in the search, marked on the field it came from.
function markFailed(text) {
  for (const { n, name } of fieldsHolding(text)) {
    byId(`${name}-${n}`).setAttribute("aria-invalid", "true");
    byId(`bomber-${n}-refusal`).textContent =
      `The ${name} of bomber #${n} holds the expression that failed: ` +
      `the search ends there, as the console's does.`;
  }
}

// Once every slice has ended: the ranking and progress lines of the whole search, or what ended it
// in the console's words.
function finishIfEnded() {
  if (!search.slices.every((slice) => slice.ended)) return;
  stopWorkers();
  const error = search.slices.find((slice) => slice.ended.error)?.ended.error;
  const failed = search.slices.find((slice) => slice.ended.failed !== undefined)?.ended.failed;
  showStatus(false, true);
  if (error) {
    byId("error").textContent = error;
  } else if (failed !== undefined) {
    // The rows go unchecked: checking them runs the loops again, into the text that failed.
    showBest("The best so far", false);
    showRanking("");
    byId("error").textContent = `Expression error: "${failed}"`;
    markFailed(failed);
  } else if (showBest("The best", true, true)) {
    search.complete = true;
    byId("status").textContent += ` | done in ${searchSeconds().toFixed(1)} s`;
    showReport();
  }
  setState("done");
  followAddress();
}

function start() {
  byId("link-offer").hidden = true;
  if (!checkForm()) return;
  const workers = Math.max(1, Math.min(256, Math.floor(Number(field("workers"))) || 1));
  const dialog = formDialog();
  search = {
    dialog,
    bombers: readDialog(dialog).generators,
    slices: Array.from({ length: workers }, () => ({
      state: "",
      tried: 0,
      worker: null,
      ended: null,
    })),
    total: null,
    counter: null,
    before: 0,
    since: null,
    timer: null,
    changed: false,
    complete: false,
    report: null,
  };
  byId("error").textContent = "";
  byId("patterns").hidden = true;
  showRanking("");
  byId("progress").textContent = "";
  byId("ranking-title").textContent = "The best so far";
  search.since = performance.now();
  showStatus(true);
  startWorkers();
}

// The break key's counterpart: the workers end, and each slice goes on later from what its worker
// last reported.
function stop() {
  stopWorkers();
  showStatus();
  showBest("The best so far");
  setState("stopped");
  followAddress();
}

function quit() {
  showStatus(false, true);
  byId("status").textContent += " | quit";
  showReport();
  setState("done");
  followAddress();
}

// The report --------------------------------------------------------------------------------

// The page that --report writes for the search as it stands.
function reportPage() {
  if (search.report === null) {
    search.report = callEngine(
      engine,
      "bombsight_report",
      [search.dialog, slicesStates()],
      [triedSoFar(), searchSeconds(), search.complete ? 1 : 0],
    );
  }
  return search.report;
}

// Shown inside this page, the report's links stay in the report and its pictures share out the
// width; on a narrow screen its ranking's rows wrap.
const reportStyle = `
html { overflow: hidden; }
.patterns { display: grid;
            grid-template-columns: repeat(auto-fill, minmax(min(100%, 17rem), 1fr)); }
figure.pattern { width: auto !important; }
.core { width: auto !important; height: auto !important; }
.core img { width: 100%; height: auto; }
@media (max-width: 40em) {
  body { margin: .5em 0; padding: 0 .5em; }
  .ranking, .ranking tbody { display: block; }
  .ranking thead { display: none; }
  .ranking tr { display: grid; grid-template-columns: 2em 1fr; }
  .ranking td:nth-child(n+3) { grid-column: 2; }
  .ranking td:nth-child(3)::before { content: "exact score "; }
  .ranking td:nth-child(4)::before { content: "core closed after "; }
  .ranking td.number { text-align: left; }
  .ranking code, .facts code { white-space: pre-wrap; word-break: break-all; }
}
`;

function framedReport(html) {
  // Written in two pieces, as this script's text may not hold the end of an element.
  const close = (name) => "<" + `/${name}>`;
  const style = `<base href="about:srcdoc"><style>${reportStyle}${close("style")}`;
  return html.replace(close("head"), style + close("head"));
}

// The report of the ranking, pictures and all: drawn once the ranking shows, as it takes a while.
function showReport() {
  const ended = search;
  setTimeout(() => {
    // A search started since has a report of its own to come.
    if (search !== ended) return;
    const html = reportPage();
    byId("patterns").hidden = html === "";
    if (html !== "") byId("report").srcdoc = framedReport(html);
    showSaves();
  }, 0);
}

// The frame as tall as the report, so that the page alone scrolls; its links lead to its own
// pictures, brought into view in the page.
function fitReport() {
  const frame = byId("report");
  const page = frame.contentDocument;
  if (page === null || page.documentElement === null) return;
  const height = () => {
    frame.style.height = Math.ceil(page.documentElement.getBoundingClientRect().height) + "px";
  };
  height();
  new ResizeObserver(height).observe(page.documentElement);
  page.addEventListener("click", (event) => {
    const link = event.target.closest?.("a[href^='#']");
    if (!link) return;
    const target = page.getElementById(decodeURIComponent(link.getAttribute("href").slice(1)));
    if (target === null) return;
    event.preventDefault();
    target.scrollIntoView({ block: "start" });
  });
}

// Saving ------------------------------------------------------------------------------------

function save(name, text, type) {
  lastSaved = { name, text };
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// What can be saved: the ranking and the report once the search has stopped or ended, and each
// slice's state, which `bombsight --merge` reads beside those of the others.
function showSaves() {
  const state = document.body.dataset.state;
  const still = search !== null && (state === "stopped" || state === "done");
  byId("save-ranking").disabled = !still || byId("ranking").textContent === "";
  byId("save-report").disabled = !still || byId("ranking").textContent === "";
  const states = byId("save-states");
  states.replaceChildren();
  if (!still) return;
  search.slices.forEach((slice, i) => {
    if (slice.state === "") return;
    const button = document.createElement("button");
    button.type = "button";
    const count = search.slices.length;
    const name = count === 1 ? "the search" : `slice ${i + 1} of ${count}`;
    button.textContent = `Save the state of ${name}`;
    button.addEventListener("click", () =>
      save(`bombsight-slice${i + 1}of${search.slices.length}.state`, slice.state, "text/plain"),
    );
    states.append(button);
  });
}

function saveRanking() {
  save("bombsight-ranking.txt", byId("ranking").textContent, "text/plain");
}

function saveReport() {
  save("bombsight-report.html", reportPage(), "text/html");
}

async function open() {
  makeBomberRows();
  byId("workers").value = String(navigator.hardwareConcurrency || 1);
  engineModule = await compileEngine(byId("engine").textContent);
  engine = await engineOf(engineModule);
  startIdleWorkers(Number(byId("workers").value) + 1);
  const runNow = readAddress();
  byId("dialog").addEventListener("input", () => {
    checkForm();
    followAddress();
  });
  byId("dialog").addEventListener("submit", (event) => {
    event.preventDefault();
    start();
  });
  byId("stop").addEventListener("click", stop);
  byId("continue").addEventListener("click", startWorkers);
  byId("quit").addEventListener("click", quit);
  byId("example").addEventListener("click", fillExample);
  byId("copy-link").addEventListener("click", copyLink);
  byId("link-replace").addEventListener("click", takeLink);
  byId("link-keep").addEventListener("click", keepSearch);
  byId("save-ranking").addEventListener("click", saveRanking);
  byId("save-report").addEventListener("click", saveReport);
  byId("report").addEventListener("load", fitReport);
  document.addEventListener("keydown", (event) => {
    // Escape stops a search, as the break key does the console's.
    if (event.key === "Escape" && document.body.dataset.state === "running") stop();
  });
  window.addEventListener("hashchange", () => {
    const state = document.body.dataset.state;
    if (state === "running" || state === "stopped") {
      offerLink();
      return;
    }
    const runLink = readAddress();
    checkForm();
    if (runLink) start();
  });
  setState("ready");
  checkForm();
  if (runNow) start();
}

open();
