// A worker of the page: counts the candidates or scores one slice of the search with its own
// engine, reports its slice's state a few times a second, and posts its end. Its first message
// hands it the engine's compiled module; it then takes one job after another, as long as the page
// keeps it, each message naming the job it belongs to. The page ends the worker to stop it.
"use strict";
onmessage = (first) => {
  let job = 0;
  const made = engineOf(first.data.module, (state, tried) =>
    postMessage({ kind: "report", job, state, tried }),
  );
  onmessage = async (message) => {
    const engine = await made;
    const task = message.data;
    job = task.job;
    if (task.kind === "count") {
      const total = callEngine(engine, "bombsight_count", [task.dialog], [task.seconds]);
      postMessage({ kind: "counted", job, total, memory: engine.HEAP8.length });
    } else {
      const result = callEngine(
        engine,
        "bombsight_search",
        [task.dialog, task.resume],
        [task.number, task.count],
      );
      postMessage({ kind: "end", job, result: JSON.parse(result), memory: engine.HEAP8.length });
    }
  };
};
