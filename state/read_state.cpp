#include "state/read_state.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

#include "search/slice.h"
#include "state/checksum.h"
#include "state/quoted_text.h"

namespace bombsight {
namespace {

constexpr std::string_view magic = "bombsight state\n";
// The dialog reads its answers into 128 bytes, the NUL among them.
constexpr std::size_t longest_answer = 127;
constexpr std::size_t most_rows = 20;

template <typename Number>
std::optional<Number> number_of(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  for (;;) {
    const std::size_t blank = line.find(' ');
    words.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) return words;
    line.remove_prefix(blank + 1);
  }
}

// Reads the lines between the version and the checksum, in the order they must come.
class Parser {
 public:
  explicit Parser(std::string_view body) : body_(body) {}

  std::optional<SearchState> parse() {
    SearchState state;
    while (peek_keyword() == "answer") {
      const std::string_view line = next_line();
      std::optional<std::string> answer;
      if (line.starts_with("answer ")) answer = unquoted_text(line.substr(7));
      if (!answer || answer->size() > longest_answer || answer->find('\0') != std::string::npos) {
        return fail("a damaged answer");
      }
      state.answers.push_back(std::move(*answer));
    }
    if (peek_keyword() == "slice") {
      state.slice = parse_slice(words_of(next_line()));
      if (!state.slice) return fail("a damaged slice");
    }
    const std::string_view search = next_line();
    if (search != "search running" && search != "search complete") {
      return fail("'search running' or 'search complete' expected");
    }
    state.complete = search == "search complete";
    std::optional<std::uint64_t> candidates = value_of<std::uint64_t>("candidates");
    if (!candidates) return fail("the number of candidates expected");
    state.candidates = *candidates;
    std::optional<std::int64_t> milliseconds = value_of<std::int64_t>("milliseconds");
    if (!milliseconds || *milliseconds < 0) return fail("the time spent expected");
    state.milliseconds = *milliseconds;

    // A search that runs has a point once it has tried a candidate; a complete one needs none.
    if (!state.complete && state.candidates > 0) {
      state.point.emplace();
      if (!parse_variables(state.point->variables)) return fail("the 26 variables expected");
      std::vector<std::string_view> words = words_of(next_line());
      if (!parse_pairs(words, 0, state.point->pairs)) return fail("the generators' pairs expected");
    }

    while (peek_keyword() == "best") {
      std::optional<SavedRow> row = parse_row(words_of(next_line()));
      if (!row) return fail("a damaged row of the best");
      if (const std::string why = misplaced(state, *row); !why.empty()) return fail(why);
      state.best.push_back(std::move(*row));
    }
    while (peek_keyword() == "arrival") {
      std::optional<SavedRow> row = parse_row(words_of(next_line()));
      if (!row) return fail("a damaged arrival");
      if (const std::string why = misarrived(state, *row); !why.empty()) return fail(why);
      state.arrivals.push_back(std::move(*row));
    }
    if (!body_.empty()) {
      next_line();
      return fail("an unknown line");
    }
    return state;
  }

  const std::string& error() const { return error_; }

 private:
  std::string_view peek_keyword() const {
    const std::string_view line = body_.substr(0, body_.find('\n'));
    return line.substr(0, line.find(' '));
  }

  std::string_view next_line() {
    ++line_number_;
    const std::size_t end = body_.find('\n');
    const std::string_view line = body_.substr(0, end);
    body_.remove_prefix(end == std::string_view::npos ? body_.size() : end + 1);
    return line;
  }

  template <typename Number>
  std::optional<Number> value_of(std::string_view keyword) {
    const std::vector<std::string_view> words = words_of(next_line());
    if (words.size() != 2 || words[0] != keyword) return std::nullopt;
    return number_of<Number>(words[1]);
  }

  bool parse_variables(std::array<std::int32_t, 26>& variables) {
    const std::vector<std::string_view> words = words_of(next_line());
    if (words.size() != 27 || words[0] != "variables") return false;
    for (std::size_t v = 0; v < 26; ++v) {
      const std::string_view word = words[v + 1];
      if (word.size() < 3 || word[0] != static_cast<char>('a' + v) || word[1] != '=') return false;
      std::optional<std::int32_t> value = number_of<std::int32_t>(word.substr(2));
      if (!value) return false;
      variables[v] = *value;
    }
    return true;
  }

  // "pairs" at words[at], then each generator's offset and increment.
  static bool parse_pairs(const std::vector<std::string_view>& words, std::size_t at,
                          std::vector<Pair>& pairs) {
    if (words.size() <= at || words[at] != "pairs" || (words.size() - at - 1) % 2 != 0 ||
        (words.size() - at - 1) / 2 > static_cast<std::size_t>(max_generators)) {
      return false;
    }
    for (std::size_t w = at + 1; w < words.size(); w += 2) {
      std::optional<std::int32_t> offset = number_of<std::int32_t>(words[w]);
      std::optional<std::int32_t> increment = number_of<std::int32_t>(words[w + 1]);
      if (!offset || !increment) return false;
      pairs.push_back({*offset, *increment});
    }
    return true;
  }

  // "slice K/N block B".
  static std::optional<SavedSlice> parse_slice(const std::vector<std::string_view>& words) {
    if (words.size() != 4 || words[2] != "block") return std::nullopt;
    const std::size_t slash = words[1].find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint32_t> number = number_of<std::uint32_t>(words[1].substr(0, slash));
    const std::optional<std::uint32_t> count = number_of<std::uint32_t>(words[1].substr(slash + 1));
    const std::optional<std::uint64_t> block = number_of<std::uint64_t>(words[3]);
    if (!number || !count || !block || *number < 1 || *number > *count || *block < 1) {
      return std::nullopt;
    }
    return SavedSlice{Slice{*number, *count}, *block};
  }

  // "best" or "arrival", then "score S index I pairs ...".
  static std::optional<SavedRow> parse_row(const std::vector<std::string_view>& words) {
    if (words.size() < 6 || words[1] != "score" || words[3] != "index") return std::nullopt;
    SavedRow row;
    std::optional<std::int64_t> score = number_of<std::int64_t>(words[2]);
    std::optional<std::uint64_t> index = number_of<std::uint64_t>(words[4]);
    if (!score || !index || !parse_pairs(words, 5, row.pairs)) return std::nullopt;
    row.score = *score;
    row.index = *index;
    return row;
  }

  // The generators of this search, as the point or the first row of the best shows them.
  static const std::vector<Pair>* generators_of(const SearchState& state) {
    if (state.point) return &state.point->pairs;
    if (!state.best.empty()) return &state.best.front().pairs;
    return nullptr;
  }

  // Why `row` cannot follow the arrivals before it in this slice; empty if it can.
  static std::string misarrived(const SearchState& state, const SavedRow& row) {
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
    if (!state.arrivals.empty() && row.index <= state.arrivals.back().index) {
      return "the arrivals out of order";
    }
    return "";
  }

  // Why `row` cannot follow the rows before it in a ranking of this search; empty if it can.
  static std::string misplaced(const SearchState& state, const SavedRow& row) {
    if (state.best.size() == most_rows) return "more than twenty best";
    if (row.score <= 0) return "a best with a score of 0 or less";
    if (row.index >= state.candidates) return "a best that was never tried";
    const std::vector<Pair>& generators = state.point          ? state.point->pairs
                                          : state.best.empty() ? row.pairs
                                                               : state.best.front().pairs;
    if (row.pairs.size() != generators.size()) return "a best with another number of generators";
    if (!state.best.empty()) {
      const SavedRow& above = state.best.back();
      if (row.score > above.score || (row.score == above.score && row.index <= above.index)) {
        return "the best out of order";
      }
    }
    return "";
  }

  std::nullopt_t fail(const std::string& why) {
    // Lines 1 and 2 are the title and the version.
    error_ = "is corrupted (line " + std::to_string(line_number_ + 2) + ": " + why + ")";
    return std::nullopt;
  }

  std::string_view body_;
  int line_number_ = 0;
  std::string error_;
};

}  // namespace

ReadState read_state(std::string_view text) {
  if (text.empty()) return {std::nullopt, "is empty, not a bombsight state"};
  if (!text.starts_with(magic)) {
    return {std::nullopt, magic.starts_with(text) ? "is truncated" : "is not a bombsight state"};
  }
  const std::size_t version_end = text.find('\n', magic.size());
  if (version_end == std::string_view::npos) return {std::nullopt, "is truncated"};
  const std::string_view version_line = text.substr(magic.size(), version_end - magic.size());
  std::optional<int> version;
  if (version_line.starts_with("version ")) version = number_of<int>(version_line.substr(8));
  if (!version || *version < 1) return {std::nullopt, "is corrupted (line 2: no version)"};
  if (*version > state_format_version) {
    return {std::nullopt, "was saved by a newer bombsight (state format " +
                              std::to_string(*version) + "; this one reads format " +
                              std::to_string(state_format_version) + ")"};
  }

  // The last line holds the checksum of everything before it: without it the file was cut short.
  if (text.back() != '\n') return {std::nullopt, "is truncated"};
  const std::size_t last_line = text.rfind('\n', text.size() - 2) + 1;
  const std::string_view checksum_line = text.substr(last_line, text.size() - 1 - last_line);
  constexpr std::string_view checksum_word = "checksum ";
  if (last_line <= version_end || !checksum_line.starts_with(checksum_word)) {
    return {std::nullopt, "is truncated"};
  }
  // Exactly as written, lower-case: a letter whose case flips is a change too.
  const std::string_view digits = checksum_line.substr(checksum_word.size());
  std::uint32_t checksum = 0;
  if (digits.size() != 8 ||
      digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
    return {std::nullopt, "is corrupted (line " +
                              std::to_string(std::count(text.begin(), text.end(), '\n')) +
                              ": a damaged checksum)"};
  }
  std::from_chars(digits.data(), digits.data() + digits.size(), checksum, 16);
  if (crc32(text.substr(0, last_line)) != checksum) {
    return {std::nullopt, "is corrupted (its checksum does not match what it holds)"};
  }

  Parser parser(text.substr(version_end + 1, last_line - version_end - 1));
  ReadState read;
  read.state = parser.parse();
  read.error = parser.error();
  return read;
}

}  // namespace bombsight
