#pragma once

#include <cstdio>
#include <span>

namespace bombsight {

// Reads one line of `in` into `buffer`, NUL-terminated: at most buffer.size() - 1 characters, with
// the line feed if it fits, so the rest of a longer line stays for the next read. A carriage return
// right before a line feed never reaches the caller (input typed in Windows editors). Standard
// output is flushed first, so whoever drives the program through pipes sees the prompt before the
// program waits. Returns false, with the buffer untouched, when not a single byte could be read:
// at end of input or on a read error.
//
// With `at_start`, the read is the input's first and looks at how it begins. Editors on Windows may
// begin a text file with a byte-order mark: a UTF-8 one is skipped, as if it were not there; a
// UTF-16 one means text that no answer can be read from, and the read throws RunStopped
// (RunEnd::utf16_input).
bool read_line(std::FILE* in, std::span<char> buffer, bool at_start = false);

}  // namespace bombsight
