// The page's state: one object, never changed in place, that every transition below turns into
// the next. render() draws it; nothing else of the page is kept anywhere.
//
//   phase   "loading" until the engine is made, then "ready", "running", "stopping" (its workers
//           reporting where they stand), "stopped" or "done";
//   form    the fields as typed (fields), what the console makes of them (reading: the engine's,
//           with the dialog's text) and the workers asked for;
//   search  the search under way or the last one: what it shows (status, best), how it ended
//           (how, seconds, failed, error), the states it can save (saves);
//   report  the report's page, its height in the frame, the picture last asked for;
//   link    a link opened while a search runs or is stopped, asked about first;
//   notice  what the page says of an address it cannot read; copied, what Copy link did;
//   focus   where the last transition asked the focus to go: a new object each time;
//   follow  a new object each time the address is to follow the form again, as it does by itself
//           whenever the form or the phase changes.
"use strict";

const bomberCount = 10;

function emptyFields() {
  return {
    coreSize: "",
    targetSize: "",
    bombers: Array.from({ length: bomberCount }, (_, i) => ({
      offset: i === 0 ? "0" : "",
      increment: "",
    })),
  };
}

const initialState = Object.freeze({
  phase: "loading",
  form: Object.freeze({ fields: emptyFields(), reading: null, workers: "1" }),
  search: null,
  report: Object.freeze({ html: "", height: 0, asked: null }),
  link: null,
  notice: "",
  copied: "",
  focus: null,
  follow: null,
});

const focusOn = (id) => ({ id });

// The form --------------------------------------------------------------------------------------

function opened(state, { fields, reading, workers, notice }) {
  return { ...state, phase: "ready", form: { fields, reading, workers }, notice };
}

// The player typed: `fields` are the form's as they now stand, `reading` the console's.
function edited(state, fields, reading) {
  return { ...state, form: { ...state.form, fields, reading } };
}

function workersSet(state, workers) {
  return { ...state, form: { ...state.form, workers } };
}

// A link or the example filled the form; with `focus`, the focus goes there.
function filled(state, fields, reading, focus = null) {
  return {
    ...state,
    form: { ...state.form, fields, reading },
    notice: "",
    focus: focus === null ? state.focus : focusOn(focus),
  };
}

function addressUnreadable(state) {
  return { ...state, notice: "The address holds no dialog that can be read." };
}

// Whether the form can start a search: the console takes every field, and it has a bomber.
function fitToRun(form) {
  return form.reading !== null && form.reading.refusals.length === 0 && form.reading.bombers > 0;
}

// The search ------------------------------------------------------------------------------------

// Whether a search is under way, stopped or not: the form waits for its end.
function searching(phase) {
  return phase === "running" || phase === "stopping" || phase === "stopped";
}

function started(state) {
  return {
    ...state,
    phase: "running",
    search: {
      bombers: state.form.reading.bombers,
      status: "",
      best: null,
      how: null,
      seconds: 0,
      failed: null,
      error: "",
      saves: null,
    },
    report: initialState.report,
    link: null,
    notice: "",
  };
}

// What the workers reported: the status line and, when it changed, the best so far.
function progressed(state, { status, best }) {
  if (state.phase !== "running") return state;
  return { ...state, search: { ...state.search, status, best: best ?? state.search.best } };
}

// Each of these applies only in the phase it comes from: a click that comes late changes nothing.
function stopping(state) {
  if (state.phase !== "running") return state;
  return { ...state, phase: "stopping" };
}

function stopped(state, { status, best, saves }) {
  if (state.phase !== "stopping") return state;
  return { ...state, phase: "stopped", search: { ...state.search, status, best, saves } };
}

function continued(state) {
  if (state.phase !== "stopped") return state;
  return { ...state, phase: "running", search: { ...state.search, saves: null } };
}

// The search is over: done, quit, failed on a text, or broken by an error of the engine.
function ended(state, { how, status, seconds, best, failed, error, saves }) {
  if (state.search === null) return state;
  return {
    ...state,
    phase: "done",
    search: {
      ...state.search,
      how,
      status,
      seconds,
      best,
      failed: failed ?? null,
      error: error ?? "",
      saves,
    },
  };
}

// The report -------------------------------------------------------------------------------------

function reportShown(state, html) {
  return { ...state, report: { ...state.report, html } };
}

function reportResized(state, height) {
  return { ...state, report: { ...state.report, height } };
}

// A rank's link in the report asks for its picture: brought into view, marked and focused.
function pictureAsked(state, rank) {
  return { ...state, report: { ...state.report, asked: { rank } } };
}

// Links and the clipboard ------------------------------------------------------------------------

function linkOffered(state, link) {
  return { ...state, link, focus: focusOn("link-replace") };
}

function linkKept(state) {
  const focus = focusOn(state.phase === "stopped" ? "continue" : "stop");
  return { ...state, link: null, focus, follow: {} };
}

// A link opened of the search under way: the address goes back to following it.
function addressKept(state) {
  return { ...state, follow: {} };
}

// The link replaces the search, which has been ended; the link's form follows.
function linkTaken(state) {
  return {
    ...state,
    phase: "ready",
    link: null,
    search: null,
    report: initialState.report,
  };
}

function copied(state, words) {
  return { ...state, copied: words };
}
