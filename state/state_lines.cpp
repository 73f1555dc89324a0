/*
 * Turns the lines of a state file into the parts of a SearchState and back, each writer matching
 * what its parser accepts. Parsers work on the words of a line and give nothing, or false, at the
 * first mismatch. A parsed row is then judged by misplaced() or misarrived() against the state
 * gathered so far, so the candidates, the point and the slice have to be in the state before the
 * rows that depend on them.
 */
#include "state/state_lines.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "search/slice.h"
#include "state/quoted_text.h"

namespace bombsight {
namespace {

constexpr std::size_t most_rows = 20;

void add_pairs(std::string& line, const std::vector<Pair>& pairs) {
  line += "pairs";
  for (const Pair& pair : pairs) {
    line += ' ' + std::to_string(pair.offset);
    line += ' ' + std::to_string(pair.increment);
  }
  line += '\n';
}

// The generators of this search, as the point or the first row of the best shows them.
const std::vector<Pair>* generators_of(const SearchState& state) {
  if (state.point) return &state.point->pairs;
  if (!state.best.empty()) return &state.best.front().pairs;
  return nullptr;
}

}  // namespace

// Splits at every single blank without merging them, so "a  b" gives "a", an empty word and "b",
// and a doubled blank makes the strict parsers fail. An empty line gives one empty word, so
// words[0] exists whatever the line. The words are views into the caller's text and must not
// outlive it.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  for (;;) {
    const std::size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) return words;
    line.remove_prefix(blank + 1);
  }
}

std::optional<std::string> parse_answer(std::string_view line) {
  std::optional<std::string> answer;
  if (line.starts_with("answer ")) answer = unquoted_text(line.substr(7));
  // A NUL inside the answer is refused as well as an overlong one, since it would end the answer
  // early in a NUL-terminated buffer.
  if (!answer || answer->size() > longest_answer || answer->find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return answer;
}

bool parse_variables(const std::vector<std::string_view>& words,
                     std::array<std::int32_t, 26>& variables) {
  if (words.size() != 27 || words[0] != "variables") return false;
  for (std::size_t v = 0; v < 26; ++v) {
    const std::string_view word = words[v + 1];
    // Three characters are the least a word can have: its letter, '=' and one digit. The letters
    // must come in order, so the word for v = 2 has to start with "c=".
    if (word.size() < 3 || word[0] != static_cast<char>('a' + v) || word[1] != '=') return false;
    std::optional<std::int32_t> value = whole_number<std::int32_t>(word.substr(2));
    if (!value) return false;
    variables[v] = *value;
  }
  return true;
}

bool parse_pairs(const std::vector<std::string_view>& words, std::size_t at,
                 std::vector<Pair>& pairs) {
  // The length is tested first, which keeps words[at] in bounds and the unsigned subtraction from
  // wrapping. With `at` 5 and 10 words, 4 numbers follow "pairs", which makes two generators.
  if (words.size() <= at || words[at] != "pairs" || (words.size() - at - 1) % 2 != 0 ||
      (words.size() - at - 1) / 2 > static_cast<std::size_t>(max_generators)) {
    return false;
  }
  for (std::size_t w = at + 1; w < words.size(); w += 2) {
    std::optional<std::int32_t> offset = whole_number<std::int32_t>(words[w]);
    std::optional<std::int32_t> increment = whole_number<std::int32_t>(words[w + 1]);
    // Pairs read before a bad number stay in `pairs`, so the caller must discard them when this
    // returns false.
    if (!offset || !increment) return false;
    pairs.push_back({*offset, *increment});
  }
  return true;
}

std::optional<SavedSlice> parse_slice(const std::vector<std::string_view>& words) {
  if (words.size() != 4 || words[0] != "slice" || words[2] != "block") return std::nullopt;
  const std::size_t slash = words[1].find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::optional<std::uint32_t> number =
      whole_number<std::uint32_t>(words[1].substr(0, slash));
  const std::optional<std::uint32_t> count =
      whole_number<std::uint32_t>(words[1].substr(slash + 1));
  const std::optional<std::uint64_t> block = whole_number<std::uint64_t>(words[3]);
  // Slices are numbered from 1 to their count: "1/3" and "3/3" pass, "0/3" and "4/3" do not. A
  // count of 0 needs no test of its own, since no number from 1 up fits under it.
  if (!number || !count || !block || *number < 1 || *number > *count || *block < 1) {
    return std::nullopt;
  }
  return SavedSlice{Slice{*number, *count}, *block};
}

std::optional<SavedRow> parse_row(const std::vector<std::string_view>& words) {
  // The six words are the keyword, "score", its number, "index", its number and "pairs", which is
  // why the pairs are parsed from word 5. The keyword itself is not checked here, so the caller
  // has to tell a best from an arrival.
  if (words.size() < 6 || words[1] != "score" || words[3] != "index") return std::nullopt;
  SavedRow row;
  std::optional<std::int64_t> score = whole_number<std::int64_t>(words[2]);
  std::optional<std::uint64_t> index = whole_number<std::uint64_t>(words[4]);
  if (!score || !index || !parse_pairs(words, 5, row.pairs)) return std::nullopt;
  row.score = *score;
  row.index = *index;
  return row;
}

std::string misarrived(const SearchState& state, const SavedRow* before, const SavedRow& row) {
  if (!state.slice) return "an arrival in a whole search";
  if (row.score <= 0) return "an arrival with a score of 0 or less";
  if (row.index >= state.candidates) return "an arrival that was never tried";
  // Other blocks are dealt out otherwise, by another bombsight, which knows how.
  if (state.slice->block == slice_block && !in_slice(row.index, state.slice->slice)) {
    return "an arrival of another slice";
  }
  const std::vector<Pair>* generators = generators_of(state);
  if (generators == nullptr || row.pairs.size() != generators->size()) {
    return "an arrival with another number of generators";
  }
  // Arrivals follow enumeration order, so each index must be greater than the one before; an equal
  // one is refused too, which catches a repeated row.
  if (before != nullptr && row.index <= before->index) return "the arrivals out of order";
  return "";
}

std::string misplaced(const SearchState& state, const SavedRow& row) {
  if (state.best.size() == most_rows) return "more than twenty best";
  if (row.score <= 0) return "a best with a score of 0 or less";
  if (row.index >= state.candidates) return "a best that was never tried";
  // The point decides the number of generators if there is one, otherwise the first best does.
  // With neither, the row is compared with itself and passes, and once added it sets the number
  // for the rows after it.
  const std::vector<Pair>& generators = state.point          ? state.point->pairs
                                        : state.best.empty() ? row.pairs
                                                             : state.best.front().pairs;
  if (row.pairs.size() != generators.size()) return "a best with another number of generators";
  if (!state.best.empty()) {
    const SavedRow& above = state.best.back();
    // Scores may not rise, and equal scores go by ascending index. After score 90 at index 12,
    // score 90 at index 15 may follow, but index 12 again or index 7 may not.
    if (row.score > above.score || (row.score == above.score && row.index <= above.index)) {
      return "the best out of order";
    }
  }
  return "";
}

std::string answer_line(const std::string& answer) {
  return "answer " + quoted_text(answer) + "\n";
}

std::string row_line(std::string_view keyword, const SavedRow& row) {
  std::string line(keyword);
  line += " score " + std::to_string(row.score) + " index " + std::to_string(row.index) + " ";
  add_pairs(line, row.pairs);
  return line;
}

// The point is written before the best, so that a reader going line by line knows its generators
// by the time misplaced() judges the rows.
std::string checkpoint_lines(const SearchState& state) {
  std::string text = state.complete ? "search complete\n" : "search running\n";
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
  for (const SavedRow& row : state.best) text += row_line("best", row);
  return text;
}

std::optional<std::uint32_t> parse_checksum(std::string_view digits) {
  std::uint32_t checksum = 0;
  if (digits.size() != 8 ||
      digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
    return std::nullopt;
  }
  // The result needs no check: the test above leaves exactly eight hexadecimal digits, and those
  // fit 32 bits.
  std::from_chars(digits.data(), digits.data() + digits.size(), checksum, 16);
  return checksum;
}

std::string checksum_line(std::uint32_t checksum) {
  char line[32];
  std::snprintf(line, sizeof line, "checksum %08" PRIx32 "\n", checksum);
  return line;
}

}  // namespace bombsight
