#include "state/write_state.h"

#include <cinttypes>
#include <cstdio>

#include "state/checksum.h"
#include "state/quoted_text.h"

namespace bombsight {
namespace {

void add_pairs(std::string& line, const std::vector<Pair>& pairs) {
  line += "pairs";
  for (const Pair& pair : pairs) {
    line += ' ' + std::to_string(pair.offset);
    line += ' ' + std::to_string(pair.increment);
  }
  line += '\n';
}

}  // namespace

std::string write_state(const SearchState& state) {
  std::string text = state.slice ? "bombsight state\nversion 2\n" : "bombsight state\nversion 1\n";
  for (const std::string& answer : state.answers) text += "answer " + quoted_text(answer) + "\n";
  if (state.slice) {
    text += "slice " + slice_name(state.slice->slice) + " block " +
            std::to_string(state.slice->block) + "\n";
  }
  text += state.complete ? "search complete\n" : "search running\n";
  text += "candidates " + std::to_string(state.candidates) + "\n";
  text += "milliseconds " + std::to_string(state.milliseconds) + "\n";
  if (state.point) {
    text += "variables";
    for (std::size_t v = 0; v < state.point->variables.size(); ++v) {
      text += ' ';
      text += static_cast<char>('a' + v);
      text += '=' + std::to_string(state.point->variables[v]);
    }
    text += '\n';
    add_pairs(text, state.point->pairs);
  }
  for (const SavedRow& row : state.best) {
    text += "best score " + std::to_string(row.score) + " index " + std::to_string(row.index) + " ";
    add_pairs(text, row.pairs);
  }
  for (const SavedRow& row : state.arrivals) {
    text +=
        "arrival score " + std::to_string(row.score) + " index " + std::to_string(row.index) + " ";
    add_pairs(text, row.pairs);
  }
  char checksum[32];
  std::snprintf(checksum, sizeof checksum, "checksum %08" PRIx32 "\n", crc32(text));
  return text + checksum;
}

}  // namespace bombsight
