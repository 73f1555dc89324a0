// Calls the engine's function `name` with `texts`, then `numbers`, and returns the text it gives.
// The texts are copied into the engine's heap: a state of many arrivals would not fit on its
// stack.
"use strict";
function callEngine(engine, name, texts, numbers = []) {
  const pointers = texts.map((text) => {
    const size = engine.lengthBytesUTF8(text) + 1;
    const pointer = engine._malloc(size);
    engine.stringToUTF8(text, pointer, size);
    return pointer;
  });
  try {
    const types = [...pointers, ...numbers].map(() => "number");
    return engine.ccall(name, "string", types, [...pointers, ...numbers]);
  } finally {
    pointers.forEach((pointer) => engine._free(pointer));
  }
}

// The engine's WebAssembly, compiled from the copy inlined in the engine's script `source` (not
// the bare prefix that its loader also holds). The
// page compiles it once and hands the module to each of its workers, which would otherwise
// compile it again each at its start; emscripten itself would fetch its data: address, which the
// page's policy forbids.
function compileEngine(source) {
  const inlined = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(source);
  const bytes = Uint8Array.from(atob(inlined[1]), (c) => c.charCodeAt(0));
  return WebAssembly.compile(bytes);
}

// An engine made from the compiled `module`.
function engineOf(module) {
  return createEngine({
    print() {},
    printErr() {},
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
      return {};
    },
  });
}
