#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/search_state.h"
#include "text/numbers.h"

// The lines of a state file, read and written alike by every version of its format.
namespace bombsight {

inline constexpr std::string_view state_magic = "bombsight state\n";
// The dialog reads its answers into 128 bytes, the NUL among them.
inline constexpr std::size_t longest_answer = 127;

std::vector<std::string_view> words_of(std::string_view line);

// "answer ..." read back; nothing if damaged.
std::optional<std::string> parse_answer(std::string_view line);
// "variables a=... z=...".
bool parse_variables(const std::vector<std::string_view>& words,
                     std::array<std::int32_t, 26>& variables);
// "pairs" at words[at], then each generator's offset and increment.
bool parse_pairs(const std::vector<std::string_view>& words, std::size_t at,
                 std::vector<Pair>& pairs);
// "slice K/N block B".
std::optional<SavedSlice> parse_slice(const std::vector<std::string_view>& words);
// "best" or "arrival", then "score S index I pairs ...".
std::optional<SavedRow> parse_row(const std::vector<std::string_view>& words);
// The digits after "checksum ", exactly as checksum_line() writes them: eight lower-case
// hexadecimal digits, so that a letter whose case flips is a change too.
std::optional<std::uint32_t> parse_checksum(std::string_view digits);

// Why `row` cannot follow the rows of the best before it in `state`; empty if it can.
std::string misplaced(const SearchState& state, const SavedRow& row);
// Why `row` cannot follow the arrival `before` (if any) in `state`; empty if it can.
std::string misarrived(const SearchState& state, const SavedRow* before, const SavedRow& row);

// The lines that write_state() and a kept search's log write.
std::string answer_line(const std::string& answer);
std::string row_line(std::string_view keyword, const SavedRow& row);
// "search running" or "complete", the candidates, the time, the point and the best.
std::string checkpoint_lines(const SearchState& state);
std::string checksum_line(std::uint32_t checksum);

}  // namespace bombsight
