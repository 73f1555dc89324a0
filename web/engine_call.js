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
