#include "state/checkpoint_reader.h"

#include <optional>

#include "state/state_lines.h"
#include "text/numbers.h"

namespace bombsight {
namespace {

// The number of "KEYWORD NUMBER"; nothing if the line is none such.
template <typename Number>
std::optional<Number> value_of(const std::vector<std::string_view>& words,
                               std::string_view keyword) {
  if (words.size() != 2 || words[0] != keyword) return std::nullopt;
  return whole_number<Number>(words[1]);
}

}  // namespace

CheckpointReader::CheckpointReader(const SearchState& header, std::uint64_t fewest_candidates)
    : fewest_candidates_(fewest_candidates) {
  state_.answers = header.answers;
  state_.slice = header.slice;
}

std::string CheckpointReader::take(std::string_view text, std::uint64_t line) {
  const std::vector<std::string_view> words = words_of(text);
  const std::string_view keyword = words.front();
  switch (expect_) {
    case Expect::search:
      if (text != "search running" && text != "search complete") {
        return "'search running' or 'search complete' expected";
      }
      state_.complete = text == "search complete";
      expect_ = Expect::candidates;
      return "";
    case Expect::candidates: {
      const std::optional<std::uint64_t> candidates = value_of<std::uint64_t>(words, "candidates");
      if (!candidates) return "the number of candidates expected";
      if (*candidates < fewest_candidates_) return "fewer candidates than before";
      state_.candidates = *candidates;
      candidates_line_ = line;
      expect_ = Expect::milliseconds;
      return "";
    }
    case Expect::milliseconds: {
      const std::optional<std::int64_t> milliseconds =
          value_of<std::int64_t>(words, "milliseconds");
      if (!milliseconds || *milliseconds < 0) return "the time spent expected";
      state_.milliseconds = *milliseconds;
      // A search that runs has a point once it has tried a candidate; a complete one needs none.
      expect_ = !state_.complete && state_.candidates > 0 ? Expect::variables : Expect::best;
      if (expect_ == Expect::variables) state_.point.emplace();
      return "";
    }
    case Expect::variables:
      if (!parse_variables(words, state_.point->variables)) return "the 26 variables expected";
      expect_ = Expect::pairs;
      return "";
    case Expect::pairs:
      if (!parse_pairs(words, 0, state_.point->pairs)) return "the generators' pairs expected";
      expect_ = Expect::best;
      return "";
    case Expect::best: {
      if (keyword != "best") return "an unknown line";
      std::optional<SavedRow> row = parse_row(words);
      if (!row) return "a damaged row of the best";
      if (std::string why = misplaced(state_, *row); !why.empty()) return why;
      state_.best.push_back(std::move(*row));
      best_lines_.push_back(line);
      return "";
    }
  }
  return "";
}

}  // namespace bombsight
