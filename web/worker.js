// A worker of the page: scores one slice of the search with its own engine, reports its state a
// few times a second, and posts its end. The page ends the worker to stop it.
"use strict";
const engine = createEngine({ print() {}, printErr() {} });

// Called by the engine from within the search.
self.bombsightReport = (state, tried) => postMessage({ kind: "report", state, tried });

onmessage = async (message) => {
  const job = message.data;
  const module = await engine;
  if (job.kind === "count") {
    const total = callEngine(module, "bombsight_count", [job.dialog], [job.seconds]);
    postMessage({ kind: "count", total });
  } else {
    const result = callEngine(
      module,
      "bombsight_search",
      [job.dialog, job.resume],
      [job.number, job.count],
    );
    postMessage({ kind: "end", result: JSON.parse(result) });
  }
};
