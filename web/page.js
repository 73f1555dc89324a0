// The page: the console's dialog as a form, a search run by one worker per slice, and the merged
// ranking and progress lines, exactly as the console prints them.
//
// open() holds the page's one state (page_state.js) and its one engine (page_engine.js). Whatever
// happens, a player's key or click, a link opened, the engine's news, becomes a transition of the
// state, which render() (page_render.js) then draws: no other code writes to the document.
"use strict";

// A search to start from: two bombers with one step, the second placed anywhere on a grid of
// the core, which the page searches in a few seconds.
const example = "8000\n100\na=2,a<1000,a=a+1\nb=1000,b<8000,b=b+1000\na\n\n";

// The form's fields as they stand in the document.
function fieldsOf(document) {
  const value = (id) => document.getElementById(id).value;
  return {
    coreSize: value("core-size"),
    targetSize: value("target-size"),
    bombers: Array.from({ length: bomberCount }, (_, i) => ({
      offset: i === 0 ? "0" : value(`offset-${i + 1}`),
      increment: value(`increment-${i + 1}`),
    })),
  };
}

// The dialog of an address, "#dialog=TEXT" with "&run" to start it at once: null if it holds
// none, a null text if it cannot be read.
function addressDialog(hash) {
  const parts = hash.slice(1).split("&");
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

// Offers `text` to be saved as the file `name`.
function save(window, name, text, type) {
  const url = window.URL.createObjectURL(new Blob([text], { type }));
  const link = window.document.createElement("a");
  link.href = url;
  link.download = name;
  link.click();
  window.setTimeout(() => window.URL.revokeObjectURL(url), 60000);
}

async function open(window) {
  const document = window.document;
  const byId = (id) => document.getElementById(id);
  let state = initialState;
  const dispatch = (transition, ...args) => {
    const before = state;
    state = transition(state, ...args);
    render(window, state, before);
  };
  render(window, state, state);

  const module = await compileEngine(byId("engine").textContent);
  const engine = new PageEngine(
    await engineOf(module),
    module,
    ["engine", "engine-call", "worker"].map((id) => byId(id).textContent),
  );
  const workers = window.navigator.hardwareConcurrency || 1;
  engine.prepare(workers);

  const start = () => {
    if (!fitToRun(state.form)) return;
    const count = Math.max(1, Math.min(256, Math.floor(Number(state.form.workers)) || 1));
    engine.start(state.form.reading.dialog, count);
    dispatch(started);
  };
  const fill = (text, focus = null) => {
    const fields = engine.formOf(text);
    dispatch(filled, fields, engine.readForm(fields), focus);
  };
  // A link: fills the form, and starts its search if it says so.
  const follow = (link) => {
    if (link.text === null) {
      dispatch(addressUnreadable);
      return;
    }
    fill(link.text);
    if (link.run) start();
  };

  engine.addEventListener("progress", (event) => dispatch(progressed, event.detail));
  engine.addEventListener("stopped", (event) => dispatch(stopped, event.detail));
  engine.addEventListener("ended", (event) => {
    dispatch(ended, event.detail);
    // The report, pictures and all, drawn once the ranking shows, as it takes a while.
    if (event.detail.how === "done" || event.detail.how === "quit") {
      window.setTimeout(() => {
        const html = engine.report();
        if (html !== "" && state.phase === "done") dispatch(reportShown, html);
      }, 0);
    }
  });

  const fields = engine.formOf("");
  const link = addressDialog(window.location.hash);
  dispatch(opened, {
    fields,
    reading: engine.readForm(fields),
    workers: String(workers),
    notice: "",
  });
  if (link !== null) follow(link);

  byId("dialog").addEventListener("input", (event) => {
    if (event.target.id === "workers") {
      dispatch(workersSet, event.target.value);
      return;
    }
    const typed = fieldsOf(document);
    dispatch(edited, typed, engine.readForm(typed));
  });
  byId("dialog").addEventListener("submit", (event) => {
    event.preventDefault();
    start();
  });
  const stop = () => {
    if (state.phase !== "running") return;
    dispatch(stopping);
    engine.stop();
  };
  byId("stop").addEventListener("click", stop);
  byId("continue").addEventListener("click", () => {
    if (state.phase !== "stopped") return;
    dispatch(continued);
    engine.continue();
  });
  byId("quit").addEventListener("click", () => engine.quit());
  byId("example").addEventListener("click", () => fill(example, "start"));

  const keep = () => dispatch(linkKept);
  byId("link-keep").addEventListener("click", keep);
  byId("link-replace").addEventListener("click", () => {
    const offered = state.link;
    engine.abandon();
    dispatch(linkTaken);
    follow(offered);
  });
  window.addEventListener("hashchange", () => {
    const offered = addressDialog(window.location.hash);
    if (!searching(state.phase)) {
      if (offered !== null) follow(offered);
      return;
    }
    if (offered === null || offered.text === state.form.reading.dialog) {
      dispatch(addressKept);
      return;
    }
    dispatch(linkOffered, offered);
  });
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    // Escape answers the question about a link first: the search stays; otherwise it stops a
    // search, as the break key does the console's.
    if (state.link !== null) keep();
    else stop();
  });

  byId("copy-link").addEventListener("click", async () => {
    const address = window.location.href;
    let done = false;
    try {
      await window.navigator.clipboard.writeText(address);
      done = true;
    } catch {
      // Where the clipboard's API is refused (an older browser, a page from disk in some), the
      // older way of copying may still be allowed.
      const give = (copy) => {
        copy.clipboardData.setData("text/plain", address);
        copy.preventDefault();
      };
      document.addEventListener("copy", give, { once: true });
      done = document.execCommand("copy");
      document.removeEventListener("copy", give);
    }
    dispatch(
      copied,
      done
        ? "Copied: the link opens this form."
        : "The browser keeps the clipboard shut: copy the page's address instead.",
    );
    window.setTimeout(() => dispatch(copied, ""), 4000);
  });

  byId("save-ranking").addEventListener("click", () =>
    save(window, "bombsight-ranking.txt", state.search.best.ranking, "text/plain"),
  );
  byId("save-report").addEventListener("click", () =>
    save(window, "bombsight-report.html", engine.report(), "text/html"),
  );
  byId("save-states").addEventListener("click", (event) => {
    const number = Number(event.target.closest("button")?.dataset.slice);
    const saved = engine.state(number);
    if (saved !== null) save(window, saved.name, saved.text, "text/plain");
  });

  // The frame as tall as the report, so that the page alone scrolls; its links lead to its own
  // pictures.
  byId("report").addEventListener("load", () => {
    const page = byId("report").contentDocument;
    if (page === null || page.documentElement === null) return;
    new ResizeObserver(() =>
      dispatch(reportResized, Math.ceil(page.documentElement.getBoundingClientRect().height)),
    ).observe(page.documentElement);
    page.addEventListener("click", (event) => {
      const target = event.target.closest?.("a[href^='#pattern-']");
      if (!target) return;
      event.preventDefault();
      dispatch(pictureAsked, Number(target.getAttribute("href").slice("#pattern-".length)));
    });
  });
}

open(window);
