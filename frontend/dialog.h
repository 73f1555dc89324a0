#pragma once

#include <cstdint>
#include <cstdio>

#include "search/generator.h"

namespace bombsight {

// Asks for a positive size with `prompt` (a printf format with one "%s" for the default text)
// until it gets one. An empty answer, or end of input, takes `default_text`.
std::int32_t ask_size(std::FILE* in, std::FILE* out, const char* prompt, const char* default_text);

// Asks for up to ten generator specifications and stores their texts in `run`, setting
// `run.generator_count`. An empty answer, one that starts with a control character, or end of
// input ends the dialog.
void ask_generators(std::FILE* in, std::FILE* out, RunSetup& run);

// The whole dialog: core size, target size and generators.
RunSetup run_dialog(std::FILE* in, std::FILE* out);

}  // namespace bombsight
