// The engine as the page sees it: the one object that talks to the engine and its workers. It
// reads the form with the console's own checks, and runs one search at a time, one worker a slice
// as `--slice` does, merging their states as `--merge` does. It tells how the search goes by
// events, each with what the page shows as data:
//   "progress"  while it runs, a few times a second: { status, best } (best: a merged ranking, or
//               null while it has not changed);
//   "stopped"   once every worker has reported where it stands, after stop(): { status, best,
//               saves };
//   "ended"     once it is over: { how: "done" | "quit" | "failed" | "broken", status, seconds,
//               best, failed, error, saves }.
// best is { ranking, progress, head } (the console's listing, its progress lines and the names of
// the listing's columns) or { error } when the slices cannot be merged; failed is the text that
// failed to evaluate, with the console's line for it, its bomber and its field: { text, console,
// bomber, field }; saves, which slices have a state to save: { count, numbers }.
"use strict";

// How long the candidates are counted for the status, as the console's status line does.
const countSeconds = 5;
const redrawMilliseconds = 250;
// A worker whose memory grew past this for a large core is ended once its job is done rather than
// kept, as WebAssembly memory never shrinks.
const keptWorkerMemory = 256 << 20;

class PageEngine extends EventTarget {
  #engine;
  #module;
  #workerUrl;
  #idle = [];
  #jobs = 0;
  #search = null;

  // `engine` made from `module` on the page's own thread; the workers made from `workerSources`,
  // the texts of the engine's script, the call helper and the worker's script.
  constructor(engine, module, workerSources) {
    super();
    this.#engine = engine;
    this.#module = module;
    const parts = workerSources.map((text) => text + "\n");
    this.#workerUrl = URL.createObjectURL(new Blob(parts, { type: "text/javascript" }));
  }

  // Workers made while the page waits for its first search, so that it starts at once: one a
  // slice, and the one that counts.
  prepare(workers) {
    const made = [];
    for (let i = this.#idle.length; i < workers + 1; ++i) made.push(this.#newWorker());
    this.#idle.push(...made);
  }

  // The form as the console takes it: `fields` is { coreSize, targetSize, bombers: [{ offset,
  // increment }] }. Gives { dialog, bombers, refusals: [{ field, bomber, why, console }], gap }.
  readForm(fields) {
    const lines = [fields.coreSize, fields.targetSize];
    for (const bomber of fields.bombers) lines.push(bomber.offset, bomber.increment);
    const text = lines.map((line) => line + "\n").join("");
    return JSON.parse(callEngine(this.#engine, "bombsight_read_form", [text]));
  }

  // The fields that the console's answers to `dialog` fill.
  formOf(dialog) {
    return JSON.parse(callEngine(this.#engine, "bombsight_form_of_dialog", [dialog]));
  }

  // Starts a search of `dialog` on `workers` workers, ending the one before if it still runs.
  start(dialog, workers) {
    this.abandon();
    const status = this.#engine._bombsight_status_new();
    this.#search = {
      dialog,
      status,
      slices: Array.from({ length: workers }, () => ({
        state: "",
        tried: 0,
        worker: null,
        job: 0,
        stopping: false,
        ended: null,
      })),
      total: null,
      counter: null,
      timer: null,
      changed: false,
      phase: "running",
      report: null,
    };
    this.#engine._bombsight_status_start(status);
    this.#run();
  }

  // The break key's counterpart: each worker ends once it has reported where it stands, which it
  // does four times a second, between two candidates, so that nothing it did is lost; "stopped"
  // follows. Continue goes on from there.
  stop() {
    const search = this.#search;
    if (search?.phase !== "running") return;
    search.phase = "stopping";
    clearInterval(search.timer);
    this.#endCount();
    for (const slice of search.slices) slice.stopping = slice.worker !== null;
    this.#settle();
  }

  continue() {
    const search = this.#search;
    if (search?.phase !== "stopped") return;
    this.#engine._bombsight_status_resume(search.status);
    search.report = null;
    search.phase = "running";
    this.#run();
  }

  // Ends a stopped search as it stands.
  quit() {
    const search = this.#search;
    if (search?.phase !== "stopped") return;
    this.#end("quit");
  }

  // Ends the search at once, whatever its workers did since their last report, and tells nothing.
  abandon() {
    const search = this.#search;
    if (search === null) return;
    clearInterval(search.timer);
    this.#endCount();
    for (const slice of search.slices) this.#endWorker(slice);
    this.#engine._bombsight_status_delete(search.status);
    this.#search = null;
  }

  // The page that --report writes for the search as it stands, once it is stopped or over.
  report() {
    const search = this.#search;
    if (search === null || !["stopped", "done", "quit"].includes(search.phase)) return "";
    if (search.report === null) {
      search.report = callEngine(
        this.#engine,
        "bombsight_report",
        [search.dialog, this.#states()],
        [this.#tried(), this.#seconds(), search.phase === "done" ? 1 : 0],
      );
    }
    return search.report;
  }

  // The state of slice `number` of the search as `--slice K/N --state` keeps it, which
  // `bombsight --merge` reads: { name, text }, or null if it has none.
  state(number) {
    const slice = this.#search?.slices[number - 1];
    if (slice === undefined || slice.state === "") return null;
    const count = this.#search.slices.length;
    return { name: `bombsight-slice${number}of${count}.state`, text: slice.state };
  }

  // The search ------------------------------------------------------------------------------

  #run() {
    const search = this.#search;
    search.slices.forEach((slice, i) => {
      if (slice.ended !== null) return;
      slice.worker = this.#newWorker();
      slice.job = ++this.#jobs;
      slice.worker.onmessage = (message) => this.#heard(search, slice, message.data);
      slice.worker.onerror = (event) => {
        event.preventDefault();
        this.#endWorker(slice);
        slice.ended = { error: "The worker failed: " + event.message };
        this.#settle();
      };
      slice.worker.postMessage({
        kind: "search",
        job: slice.job,
        dialog: search.dialog,
        resume: slice.state,
        number: i + 1,
        count: search.slices.length,
      });
    });
    this.#count();
    search.timer = setInterval(() => this.#redraw(), redrawMilliseconds);
    this.#settle();
  }

  #heard(search, slice, message) {
    if (search !== this.#search || message.job !== slice.job) return;
    if (message.kind === "report") {
      slice.state = message.state;
      slice.tried = message.tried;
      search.changed = true;
      if (slice.stopping) this.#endWorker(slice);
    } else {
      const result = message.result;
      if (result.state !== undefined) {
        slice.state = result.state;
        slice.tried = result.tried;
      }
      slice.ended = result;
      this.#keepWorker(slice.worker, message.memory);
      slice.worker = null;
      slice.stopping = false;
    }
    this.#settle();
  }

  // Where the search goes once its workers have told what they had to: stopped once none is
  // left running, over once every slice has ended.
  #settle() {
    const search = this.#search;
    if (search === null || search.phase === "stopped") return;
    if (search.slices.every((slice) => slice.ended !== null)) {
      const ended = search.slices.map((slice) => slice.ended);
      const broken = ended.find((result) => result.error !== undefined);
      const failed = ended.find((result) => result.failed !== undefined);
      this.#end(broken ? "broken" : failed ? "failed" : "done", broken?.error, failed?.failed);
    } else if (search.phase === "stopping" && search.slices.every((slice) => !slice.stopping)) {
      this.#engine._bombsight_status_stop(search.status);
      search.phase = "stopped";
      // Workers for Continue, made while the player looks at the best so far.
      this.prepare(search.slices.length);
      this.#tell("stopped", {
        status: this.#status(false),
        best: this.#merged(true, false),
        saves: this.#saves(),
      });
    }
  }

  #end(how, error, failed) {
    const search = this.#search;
    clearInterval(search.timer);
    this.#endCount();
    for (const slice of search.slices) this.#endWorker(slice);
    this.#engine._bombsight_status_end(search.status);
    search.phase = how === "done" || how === "quit" ? how : "failed";
    search.report = null;
    // A failed search's rows go unchecked: checking them runs the loops again, into the text that
    // failed.
    const best = how === "broken" ? null : this.#merged(how !== "failed", how === "done");
    this.#tell("ended", {
      how,
      status: this.#status(true),
      seconds: this.#seconds(),
      best,
      failed,
      error,
      saves: this.#saves(),
    });
  }

  #redraw() {
    const search = this.#search;
    const best = search.changed ? this.#merged(false, false) : null;
    search.changed = false;
    this.#tell("progress", { status: this.#status(false), best });
  }

  #tell(name, detail) {
    this.dispatchEvent(new CustomEvent(name, { detail }));
  }

  #count() {
    const search = this.#search;
    if (search.total !== null || search.counter !== null) return;
    const counter = this.#newWorker();
    const job = ++this.#jobs;
    search.counter = counter;
    counter.onmessage = (message) => {
      if (search !== this.#search || message.data.job !== job) return;
      if (message.data.total !== "") search.total = Number(message.data.total);
      this.#keepWorker(counter, message.data.memory);
      search.counter = null;
    };
    counter.postMessage({ kind: "count", job, dialog: search.dialog, seconds: countSeconds });
  }

  #endCount() {
    const search = this.#search;
    if (search.counter === null) return;
    search.counter.terminate();
    search.counter = null;
  }

  // The engine's words ----------------------------------------------------------------------

  // Which slices have a state to save: { count, numbers }.
  #saves() {
    const slices = this.#search.slices;
    const numbers = slices.flatMap((slice, i) => (slice.state === "" ? [] : [i + 1]));
    return { count: slices.length, numbers };
  }

  #tried() {
    return this.#search.slices.reduce((sum, slice) => sum + slice.tried, 0);
  }

  #seconds() {
    return this.#engine._bombsight_status_seconds(this.#search.status);
  }

  #status(ended) {
    const search = this.#search;
    const total = search.total === null ? -1 : search.total;
    return callEngine(this.#engine, "bombsight_status_text", [], [
      search.status,
      this.#tried(),
      total,
      ended ? 1 : 0,
    ]);
  }

  // The slices' states for the engine: each as `--slice K/N --state` keeps it, ended by a form
  // feed, which no state holds.
  #states() {
    return this.#search.slices.map((slice) => slice.state + "\f").join("");
  }

  // The slices merged as `bombsight --merge` merges them: their rows `checked` (which runs the
  // loops again, too slow to do at every redraw), and refused unless every slice is complete when
  // `whole`.
  #merged(checked, whole) {
    const search = this.#search;
    return JSON.parse(
      callEngine(
        this.#engine,
        "bombsight_merge",
        [search.dialog, this.#states()],
        [checked ? 1 : 0, whole ? 1 : 0],
      ),
    );
  }

  // The workers -----------------------------------------------------------------------------

  // A worker with its engine made: one whose job is done if there is one, so that a search starts
  // none.
  #newWorker() {
    const idle = this.#idle.pop();
    if (idle !== undefined) return idle;
    const worker = new Worker(this.#workerUrl);
    worker.postMessage({ kind: "engine", module: this.#module });
    return worker;
  }

  // Keeps a worker whose job is done for the next jobs: as many as a search on every core, or the
  // last search, used, and the one that counts.
  #keepWorker(worker, memory) {
    worker.onmessage = null;
    worker.onerror = null;
    const slices = this.#search === null ? 0 : this.#search.slices.length;
    const most = Math.max(navigator.hardwareConcurrency || 1, slices) + 1;
    if (memory > keptWorkerMemory || this.#idle.length >= most) worker.terminate();
    else this.#idle.push(worker);
  }

  // Ends a slice's worker under way, the only way to stop its search.
  #endWorker(slice) {
    if (slice.worker !== null) slice.worker.terminate();
    slice.worker = null;
    slice.stopping = false;
  }
}
