// render(): the one writer of the document. It draws the page's state (page_state.js) whole each
// time, writing only what differs, and carries out what a transition asked of it once: the focus
// moved, a picture of the report brought into view. Every text from the address, the form or the
// engine reaches the document through textContent or an input's value, never as markup; the one
// piece of markup shown is the engine's report, in a frame that runs no script.
"use strict";

// The words -------------------------------------------------------------------------------------

const sizeNames = Object.freeze({ core_size: "A core size", target_size: "A target size" });

// What is wrong with a field the console refuses, in a player's words, then what the console
// says, in its own: [words, console].
function refusalWords(refusal) {
  if (refusal.why === "too_long") {
    return ["This answer is longer than one line the console reads, 127 bytes.", ""];
  }
  if (refusal.field === "core_size" || refusal.field === "target_size") {
    const rule = `${sizeNames[refusal.field]} is a whole number from 1 to 2,147,483,647.`;
    const what = {
      not_a_number: "This is not a number.",
      too_small: "This is too small.",
      too_large: "This is too large.",
    }[refusal.why];
    return [`${what} ${rule}\nThe console asks again:\n`, refusal.console];
  }
  const mistake =
    refusal.why === "no_text"
      ? `The ${refusal.field} begins with a comma or a semicolon.`
      : `The ${refusal.field} has two parts: it takes one expression, or a loop of three ` +
        `(start, condition, step) split by commas or semicolons.`;
  return [`${mistake}\nThe console says:\n`, refusal.console];
}

// Bombers typed after the field that ends the list.
function gapWords(gap) {
  const left =
    gap.last === gap.first
      ? `Bomber #${gap.first} is`
      : `Bombers #${gap.first} to #${gap.last} are`;
  const why = gap.empty
    ? `this empty ${gap.field} ends the list`
    : `this ${gap.field} begins with a control character or a letter beyond ASCII, which ends ` +
      `the list`;
  return `${left} left out of the search: ${why}, as an empty answer ends the console's dialog.`;
}

function failedWords(failed) {
  return (
    `The ${failed.field} of bomber #${failed.bomber} holds the expression that failed: ` +
    `the search ends there, as the console's does.`
  );
}

function startReason(form) {
  if (form.reading === null) return "";
  if (form.reading.refusals.length > 0) {
    return "Start waits until the fields marked in red are answers the console takes.";
  }
  if (form.reading.bombers === 0) return "Start needs at least the first bomber's increment.";
  return "";
}

// What the status says of the phase: the only words of the page read out as they change.
function phaseWords(state) {
  const search = state.search;
  if (search === null) return "";
  switch (state.phase) {
    case "running":
      return "Searching";
    case "stopping":
      return "Stopping";
    case "stopped":
      return "Stopped";
    case "done":
      return {
        done: `Done in ${search.seconds.toFixed(1)} s`,
        quit: "Quit",
        failed: "Failed",
        broken: "Broken off",
      }[search.how];
    default:
      return "";
  }
}

// Where the address holds the form, "#dialog=TEXT", with "&run" while its search runs, so that a
// reload or a bookmark brings it back.
function addressOf(state) {
  const running = state.phase === "running" || state.phase === "stopping";
  return "#dialog=" + encodeURIComponent(state.form.reading.dialog) + (running ? "&run" : "");
}

// The report in the page -------------------------------------------------------------------------

// Shown inside this page, the report's links stay in the report, its pictures share out the width,
// and the picture a link asked for is marked.
const reportStyle = `
html { overflow: hidden; }
.patterns { display: grid;
            grid-template-columns: repeat(auto-fill, minmax(min(100%, 17rem), 1fr)); }
figure.pattern { width: auto !important; }
figure.pattern[data-asked] { outline: 3px solid #1a5fb4; outline-offset: 4px; }
.core { width: auto !important; height: auto !important; }
.core img { width: 100%; height: auto; }
`;

function framedReport(html) {
  // Written in two pieces, as this script's text may not hold the end of an element.
  const close = (name) => "<" + `/${name}>`;
  const style = `<base href="about:srcdoc"><style>${reportStyle}${close("style")}`;
  return html.replace(close("head"), style + close("head"));
}

// Drawing ----------------------------------------------------------------------------------------

// The bombers' rows, made once: a row of fields for each, and under them a row for what is said
// of them, across both fields, so that it never widens the table.
function makeBomberRows(document) {
  const body = document.querySelector("#bombers tbody");
  if (body.childElementCount > 0) return;
  const make = (name, properties = {}) => Object.assign(document.createElement(name), properties);
  for (let n = 1; n <= bomberCount; ++n) {
    const note = make("output", { id: `bomber-${n}-refusal`, className: "refusal" });
    note.htmlFor = `offset-${n} increment-${n}`;
    const fields = ["offset", "increment"].map((name) => {
      const input = make("input", { id: `${name}-${n}`, maxLength: 127, spellcheck: false });
      input.setAttribute("aria-label", `${name[0].toUpperCase()}${name.slice(1)} of bomber ${n}`);
      input.setAttribute("aria-describedby", note.id);
      const cell = make("td");
      // Where the fields stack, on a narrow screen, each says what it is.
      cell.dataset.label = name[0].toUpperCase() + name.slice(1);
      cell.append(input);
      return cell;
    });
    // The first bomber's offset is always 0: the console does not ask for it.
    fields[0].firstChild.dataset.fixed = "yes";
    const row = make("tr", { className: "bomber" });
    row.append(make("th", { scope: "row", textContent: `#${n}` }), ...fields);
    const noteCell = make("td", { colSpan: 2 });
    noteCell.append(note);
    const noteRow = make("tr", { className: "note" });
    noteRow.append(make("td"), noteCell);
    body.append(row, noteRow);
  }
}

function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

function setValue(input, value) {
  if (input.value !== value) input.value = value;
}

// A note beside a field: a player's words, then the console's own in its type.
function setNote(output, words, consoleWords = "", kind = "refusal") {
  if (output.textContent === words + consoleWords && output.dataset.kind === kind) return;
  const said = output.ownerDocument.createElement("span");
  said.className = "console";
  said.textContent = consoleWords;
  output.replaceChildren(words, said);
  output.dataset.kind = kind;
}

function setInvalid(input, invalid) {
  const value = invalid ? "true" : "false";
  if (input.getAttribute("aria-invalid") !== value) input.setAttribute("aria-invalid", value);
}

function renderForm(document, state) {
  const byId = (id) => document.getElementById(id);
  const { fields, reading, workers } = state.form;
  const busy = searching(state.phase);
  const refusals = reading === null ? [] : reading.refusals;
  const refusalOf = (field, bomber = 0) =>
    refusals.find((refusal) => refusal.field === field && refusal.bomber === bomber);
  const failed = state.search?.how === "failed" ? state.search.failed : null;

  for (const [id, field, value] of [
    ["core-size", "core_size", fields.coreSize],
    ["target-size", "target_size", fields.targetSize],
  ]) {
    const input = byId(id);
    setValue(input, value);
    input.disabled = busy || state.phase === "loading";
    const refusal = refusalOf(field);
    setInvalid(input, refusal !== undefined);
    const [words, consoleWords] = refusal === undefined ? ["", ""] : refusalWords(refusal);
    setNote(byId(`${id}-refusal`), words, consoleWords);
  }

  // The rows as far as one past the last typed, so that the next bomber is always there to type.
  let lastTyped = 0;
  fields.bombers.forEach((bomber, i) => {
    if ((i > 0 && bomber.offset !== "") || bomber.increment !== "") lastTyped = i + 1;
  });
  fields.bombers.forEach((bomber, i) => {
    const n = i + 1;
    const offset = byId(`offset-${n}`);
    const increment = byId(`increment-${n}`);
    setValue(offset, bomber.offset);
    setValue(increment, bomber.increment);
    offset.disabled = n === 1 || busy || state.phase === "loading";
    increment.disabled = busy || state.phase === "loading";
    const row = increment.closest("tr");
    const hidden = n > Math.max(2, lastTyped + 1);
    row.hidden = hidden;
    row.nextElementSibling.hidden = hidden;
    row.classList.toggle("unused", reading !== null && n > reading.bombers);

    const refusal = refusalOf("offset", n) ?? refusalOf("increment", n);
    const failedHere = failed !== null && failed.bomber === n ? failed.field : null;
    setInvalid(offset, refusal?.field === "offset" || failedHere === "offset");
    setInvalid(increment, refusal?.field === "increment" || failedHere === "increment");
    const note = byId(`bomber-${n}-refusal`);
    if (failedHere !== null) setNote(note, failedWords(failed));
    else if (refusal !== undefined) setNote(note, ...refusalWords(refusal));
    else if (reading?.gap?.first === n) setNote(note, gapWords(reading.gap), "", "gap");
    else setNote(note, "");
  });
  setValue(byId("workers"), workers);
  byId("workers").disabled = busy;
}

function renderActions(document, state) {
  const byId = (id) => document.getElementById(id);
  const phase = state.phase;
  const busy = searching(phase);
  byId("start").hidden = busy;
  byId("start").disabled = phase === "loading" || !fitToRun(state.form);
  const reason = byId("start-reason");
  reason.hidden = busy;
  setText(reason, startReason(state.form));
  byId("stop").hidden = phase !== "running" && phase !== "stopping";
  byId("stop").disabled = phase === "stopping";
  byId("continue").hidden = phase !== "stopped";
  byId("quit").hidden = phase !== "stopped";
  byId("example").disabled = busy || phase === "loading";
  setText(byId("copied"), state.copied);
  byId("link-offer").hidden = state.link === null;
}

function renderResults(document, state) {
  const byId = (id) => document.getElementById(id);
  const search = state.search;
  const best = search?.best ?? null;
  setText(byId("phase"), phaseWords(state));
  setText(byId("figures"), search?.status ?? "");
  const error =
    state.notice ||
    search?.error ||
    search?.failed?.console ||
    (best?.error !== undefined ? best.error : "");
  setText(byId("error"), error ?? "");

  const final = search === null || search.how === "done";
  setText(byId("ranking-title"), final ? "The best" : "The best so far");
  const ranking = best === null || search.how === "failed" ? "" : best.ranking ?? "";
  setText(byId("ranking"), ranking);
  setText(byId("ranking-head"), ranking === "" ? "" : best.head);
  setText(byId("progress"), best?.progress ?? "");

  const still = state.phase === "stopped" || state.phase === "done";
  byId("save-ranking").disabled = !still || ranking === "";
  byId("save-report").disabled = !still || ranking === "";
  const saves = still && search !== null ? search.saves : null;
  const states = byId("save-states");
  const names = (saves?.numbers ?? []).map((number) =>
    saves.count === 1 ? "the search" : `slice ${number} of ${saves.count}`,
  );
  const shown = [...states.children].map((button) => button.dataset.name);
  if (shown.join("\n") !== names.join("\n")) {
    states.replaceChildren(
      ...names.map((name, i) => {
        const button = document.createElement("button");
        button.type = "button";
        button.dataset.name = name;
        button.dataset.slice = String(saves.numbers[i]);
        button.textContent = `Save the state of ${name}`;
        return button;
      }),
    );
  }
}

function renderReport(document, state, before) {
  const section = document.getElementById("patterns");
  const frame = document.getElementById("report");
  const html = state.report.html;
  section.hidden = html === "";
  if (html === "") {
    if (frame.hasAttribute("srcdoc")) frame.removeAttribute("srcdoc");
  } else {
    const framed = framedReport(html);
    if (frame.srcdoc !== framed) frame.srcdoc = framed;
  }
  const height = state.report.height > 0 ? `${state.report.height}px` : "";
  if (frame.style.height !== height) frame.style.height = height;

  // The picture a rank's link asked for: marked, brought to the top, and given the focus, which
  // would otherwise stay on the link, now out of view.
  const asked = state.report.asked;
  const page = frame.contentDocument;
  if (asked === null || asked === before.report.asked || page === null) return;
  for (const figure of page.querySelectorAll("figure.pattern[data-asked]")) {
    delete figure.dataset.asked;
  }
  const picture = page.getElementById(`pattern-${asked.rank}`);
  if (picture === null) return;
  picture.dataset.asked = "";
  picture.tabIndex = -1;
  picture.scrollIntoView({ block: "start" });
  picture.focus({ preventScroll: true });
}

// The address follows the form through history.replaceState, which fires no hashchange, so that
// only a link the player opens does. It is written only when what it should hold changed, so that
// a link just opened, whose hashchange is still to come, is not written over. While a link is
// asked about, the address holds that link.
function renderAddress(window, state, before) {
  if (state.form.reading === null || state.link !== null) return;
  const address = addressOf(state);
  const changed =
    before.form.reading === null ||
    before.link !== null ||
    state.follow !== before.follow ||
    address !== addressOf(before);
  if (changed && window.location.hash !== address) window.history.replaceState(null, "", address);
}

// The focus goes where a transition asked; and where the key that was pressed hid its button, on
// to the one that takes its place.
function renderFocus(document, state, before) {
  if (state.focus !== null && state.focus !== before.focus) {
    document.getElementById(state.focus.id)?.focus();
    return;
  }
  if (state.phase === before.phase) return;
  const focused = document.activeElement;
  if (focused === null || focused === document.body || focused.hidden || focused.disabled) {
    const next = { running: "stop", stopped: "continue", done: "start" }[state.phase];
    if (next !== undefined) document.getElementById(next).focus();
  }
}

function render(window, state, before) {
  const document = window.document;
  makeBomberRows(document);
  document.body.dataset.state = state.phase;
  renderForm(document, state);
  renderActions(document, state);
  renderResults(document, state);
  renderReport(document, state, before);
  renderAddress(window, state, before);
  renderFocus(document, state, before);
}
