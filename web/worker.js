// A worker of the page: counts the candidates or scores one slice of the search with its own
// engine, reports its state a few times a second, and posts its end. Its first message hands it
// the engine's compiled module; it then takes one job after another, as long as the page keeps it.
// The page ends the worker to stop it.
"use strict";
let engine = null;

// Called by the engine from within the search.
self.bombsightReport = (state, tried) => postMessage({ kind: "report", state, tried });

onmessage = async (message) => {
  const job = message.data;
  if (job.kind === "engine") {
    engine = engineOf(job.module);
    return;
  }
  const module = await engine;
  if (job.kind === "count") {
    const total = callEngine(module, "bombsight_count", [job.dialog], [job.seconds]);
    postMessage({ kind: "count", total, memory: module.HEAP8.length });
  } else {
    const result = callEngine(
      module,
      "bombsight_search",
      [job.dialog, job.resume],
      [job.number, job.count],
    );
    postMessage({ kind: "end", result: JSON.parse(result), memory: module.HEAP8.length });
  }
};
