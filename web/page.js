// The page: the console's dialog as a form, a search run by one worker per slice, and the merged
// ranking and progress lines, exactly as the console prints them.
//
// Everything from the address or the form is text. It reaches the document only through
// textContent and input values, never as markup, and nothing is loaded on its behalf.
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

let engine = null;
let search = null;

function setState(state) {
  document.body.dataset.state = state;
  const running = state === "running";
  const stopped = state === "stopped";
  byId("start").hidden = running || stopped;
  byId("stop").hidden = !running;
  byId("continue").hidden = !stopped;
  byId("quit").hidden = !stopped;
  for (const input of document.querySelectorAll("#dialog input")) {
    input.disabled = running || stopped || input.dataset.fixed === "yes";
  }
}

// The form --------------------------------------------------------------------------------------

function makeBomberRows() {
  const body = document.querySelector("#bombers tbody");
  for (let n = 1; n <= bomberCount; ++n) {
    const row = document.createElement("tr");
    const name = document.createElement("td");
    name.textContent = `#${n}`;
    const offset = document.createElement("input");
    offset.id = `offset-${n}`;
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
    increment.maxLength = 126;
    increment.spellcheck = false;
    const refusal = document.createElement("output");
    refusal.id = `bomber-${n}-refusal`;
    refusal.className = "refusal";
    const cells = [offset, increment, refusal].map((element) => {
      const cell = document.createElement("td");
      cell.append(element);
      return cell;
    });
    row.append(name, ...cells);
    body.append(row);
  }
}

const field = (id) => byId(id).value;

// The bombers the form gives, as far as the first empty field: each with its offset and
// increment answers.
function formBombers() {
  const bombers = [];
  for (let n = 1; n <= bomberCount; ++n) {
    const offset = n === 1 ? "0" : field(`offset-${n}`);
    const increment = field(`increment-${n}`);
    if (offset === "" || increment === "") break;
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

// A size field as the console reads it: refused when the console asks again.
function sizeRefusal(linesBefore, answer, promptStart) {
  const { prompts } = promptsAndAnswers(linesBefore + answer + "\n");
  const asked = prompts.filter((p) => p[0].startsWith(promptStart));
  return asked.length > 1 ? asked[asked.length - 1][0] : "";
}

// What the console says of a bomber's answers when it asks for them again.
function bomberRefusal(n, offset, increment) {
  // The bomber's answers come after two default sizes and, from the second bomber on, a first
  // bomber whose increment is 1.
  const before = n === 1 ? "\n\n" : "\n\n1\n" + offset + "\n";
  const { dialog } = promptsAndAnswers(before + increment + "\n");
  const bad = dialog.transcript.indexOf("Bad format");
  if (bad < 0) return "";
  const message = dialog.transcript.slice(bad);
  return message.slice(0, message.lastIndexOf("\n") + 1);
}

// Says beside each field what the console would refuse; returns whether the form is fit to run.
function checkForm() {
  let fit = true;
  const say = (id, text) => {
    byId(id).textContent = text ? "The console asks again:\n" + text : "";
    if (text) fit = false;
  };
  say("core-size-refusal", sizeRefusal("", field("core-size"), "Core size"));
  say("target-size-refusal", sizeRefusal("\n", field("target-size"), "Target size"));
  const bombers = formBombers();
  for (let n = 1; n <= bomberCount; ++n) {
    const used = n <= bombers.length;
    byId(`increment-${n}`).closest("tr").classList.toggle("unused", !used);
    const bomber = bombers[n - 1];
    say(`bomber-${n}-refusal`, used ? bomberRefusal(n, bomber.offset, bomber.increment) : "");
  }
  if (bombers.length === 0) fit = false;
  byId("start").disabled = !fit;
  byId("link").href = "#dialog=" + encodeURIComponent(formDialog());
  return fit;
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

// The dialog of the address, "#dialog=TEXT" with "&run" to start it at once.
function readAddress() {
  const hash = location.hash.slice(1);
  const parts = hash.split("&");
  const dialogPart = parts.find((part) => part.startsWith("dialog="));
  if (dialogPart === undefined) return false;
  try {
    fillForm(decodeURIComponent(dialogPart.slice("dialog=".length)));
  } catch (error) {
    if (!(error instanceof URIError)) throw error;
    byId("error").textContent = "The address holds no dialog that can be read.";
    return false;
  }
  return parts.includes("run");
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

// Whether the ranking shows: a merge refused says why instead.
function showBest(title, checked = true, whole = false) {
  const result = merged(checked, whole);
  byId("ranking-title").textContent = title;
  if (result.error !== undefined) {
    byId("error").textContent = result.error;
    return false;
  }
  byId("ranking").textContent = result.ranking;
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

// The status line; at the end, as the console's is gone then, the candidates tried alone.
function showStatus(fresh = false, end = false) {
  const total = search.total === null || end ? -1 : search.total;
  const figures = [triedSoFar(), total, searchSeconds(), fresh ? 1 : 0];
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
    byId("ranking").textContent = "";
    byId("error").textContent = `Expression error: "${failed}"`;
  } else if (showBest("The best", true, true)) {
    byId("status").textContent += ` | done in ${searchSeconds().toFixed(1)} s`;
    showReport(true);
  }
  setState("done");
}

function start() {
  if (!checkForm()) return;
  const workers = Math.max(1, Math.min(256, Math.floor(Number(field("workers"))) || 1));
  search = {
    dialog: formDialog(),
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
  };
  byId("error").textContent = "";
  byId("patterns").hidden = true;
  byId("ranking").textContent = "";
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
}

// The report of the ranking, as --report writes it, pictures and all: drawn once the ranking
// shows, as it takes a while.
function showReport(complete) {
  const ended = search;
  setTimeout(() => {
    // A search started since has a report of its own to come.
    if (search === ended) drawReport(complete);
  }, 0);
}

function drawReport(complete) {
  const html = callEngine(
    engine,
    "bombsight_report",
    [search.dialog, slicesStates()],
    [triedSoFar(), searchSeconds(), complete ? 1 : 0],
  );
  byId("report").srcdoc = html;
  byId("patterns").hidden = html === "";
}

function quit() {
  byId("status").textContent += " | quit";
  showReport(false);
  setState("done");
}

async function open() {
  makeBomberRows();
  byId("workers").value = String(navigator.hardwareConcurrency || 1);
  engineModule = await compileEngine(byId("engine").textContent);
  engine = await engineOf(engineModule);
  startIdleWorkers(Number(byId("workers").value) + 1);
  const runNow = readAddress();
  byId("dialog").addEventListener("input", () => checkForm());
  byId("dialog").addEventListener("submit", (event) => {
    event.preventDefault();
    start();
  });
  byId("stop").addEventListener("click", stop);
  byId("continue").addEventListener("click", startWorkers);
  byId("quit").addEventListener("click", quit);
  window.addEventListener("hashchange", () => {
    if (document.body.dataset.state !== "ready" && document.body.dataset.state !== "done") return;
    const runLink = readAddress();
    checkForm();
    if (runLink) start();
  });
  setState("ready");
  checkForm();
  if (runNow) start();
}

open();
