/*
 * Joins a state's header, arrivals and checkpoint into one string in memory and ends it with a
 * CRC-32 of that string; the two writers differ in the version and in which of the last two parts
 * comes first.
 */
#include "state/write_state.h"

#include "state/checksum.h"
#include "state/state_lines.h"

namespace bombsight {

std::string state_header(const SearchState& state, int version) {
  std::string text(state_magic);
  text += "version " + std::to_string(version) + "\n";
  for (const std::string& answer : state.answers) text += answer_line(answer);
  // The slice line depends on the state alone, not on `version`.
  if (state.slice) {
    text += "slice " + slice_name(state.slice->slice) + " block " +
            std::to_string(state.slice->block) + "\n";
  }
  return text;
}

std::string write_state(const SearchState& state) {
  std::string text = state_header(state, state.slice ? 3 : 1);
  for (const SavedRow& row : state.arrivals) text += row_line("arrival", row);
  text += checkpoint_lines(state);
  return text + checksum_line(crc32(text));
}

std::string write_state_version_2(const SearchState& state) {
  std::string text = state_header(state, 2) + checkpoint_lines(state);
  for (const SavedRow& row : state.arrivals) text += row_line("arrival", row);
  return text + checksum_line(crc32(text));
}

}  // namespace bombsight
