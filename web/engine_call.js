// Calls the engine's function `name` with `texts`, each passed as its bytes and their length, then
// `numbers`, and returns the text it gives, which it frees. The texts are copied into the engine's
// heap: a state of many arrivals would not fit on its stack.
"use strict";
function callEngine(engine, name, texts, numbers = []) {
  const pointers = [];
  const args = [];
  for (const text of texts) {
    const size = engine.lengthBytesUTF8(text);
    const pointer = engine._malloc(size + 1);
    engine.stringToUTF8(text, pointer, size + 1);
    pointers.push(pointer);
    args.push(pointer, size);
  }
  try {
    args.push(...numbers);
    const answer = engine.ccall(name, "number", args.map(() => "number"), args);
    try {
      return engine.UTF8ToString(answer);
    } finally {
      engine._free(answer);
    }
  } finally {
    pointers.forEach((pointer) => engine._free(pointer));
  }
}

// The engine's WebAssembly, compiled from the copy inlined in the engine's script `source` (not
// the bare prefix that its loader also holds). The page compiles it once and hands the module to
// each of its workers, which would otherwise compile it again each at its start; emscripten itself
// would fetch its data: address, which the page's policy forbids.
function compileEngine(source) {
  const inlined = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(source);
  const bytes = Uint8Array.from(atob(inlined[1]), (c) => c.charCodeAt(0));
  return WebAssembly.compile(bytes);
}

// An engine made from the compiled `module`; `onReport(state, tried)` hears of a search under way.
function engineOf(module, onReport = () => {}) {
  return createEngine({
    print() {},
    printErr() {},
    onReport,
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
      return {};
    },
  });
}
