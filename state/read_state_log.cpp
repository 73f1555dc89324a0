#include "state/read_state_log.h"

#include <optional>
#include <utility>

#include "state/checksum.h"
#include "state/state_lines.h"

namespace bombsight {
namespace {

class LogReader {
 public:
  LogReader(TextLines& lines, std::uint32_t checksum, const ArrivalSink& sink)
      : lines_(lines), checksum_(checksum), sink_(sink) {}

  ReadState read() {
    std::string_view line;
    while (lines_.next(line)) {
      // Only the very last line can be cut short: by a save that never ended, passed over. A line
      // far too long for a state is given out in pieces.
      if (!line.ends_with('\n')) {
        const std::uint64_t number = lines_.count();
        if (std::string_view more; lines_.next(more)) {
          fail("a line far too long", number);
          return refused(std::move(error_));
        }
        break;
      }
      const std::string_view text = line.substr(0, line.size() - 1);
      if (text.starts_with("checksum ")) {
        if (!checksum_matches(text.substr(9))) return damaged();
        // A record that reads wrong and yet matches its checksum was written so.
        if (!error_.empty()) return refused(std::move(error_));
        if (expect_ != Expect::best) {
          fail("a checksum inside a record");
          return refused(std::move(error_));
        }
        if (!commit()) return refused(std::move(error_));
      } else if (error_.empty()) {
        // A line that does not read is said once the checksum after it shows whether it was
        // damaged or written so.
        take(text);
      }
      checksum_ = crc32(line, checksum_);
    }
    if (!lines_.error().empty()) return refused("cannot be read (" + lines_.error() + ")");
    // What follows the last record written whole may be a save cut short, whose lines all read as
    // the start of a record; anything else there is damage.
    if (!error_.empty()) return refused(std::move(error_));
    if (!committed_) return refused("is truncated");
    result_.state = std::move(committed_);
    result_.state->arrivals = std::move(arrivals_);
    return std::move(result_);
  }

 private:
  enum class Expect { header, search, candidates, milliseconds, variables, pairs, best };

  ReadState refused(std::string why) {
    ReadState read;
    read.error = std::move(why);
    return read;
  }

  // A record whose checksum does not match what it holds: a save cut short never leaves one, so
  // the file was changed, and the saves after it cannot be trusted either.
  ReadState damaged() {
    const std::string line = std::to_string(lines_.count());
    std::string_view after;
    const bool last = !lines_.next(after) && lines_.error().empty();
    return refused("is damaged at line " + line + ": " +
                   (last ? "its last save does not match its checksum"
                         : "a save in the middle of the file does not match its checksum"));
  }

  // The first thing wrong in a record, on the line just read unless told.
  void fail(const std::string& why, std::uint64_t line = 0) {
    if (!error_.empty()) return;
    error_ = "is corrupted (line " + std::to_string(line != 0 ? line : lines_.count()) + ": " +
             why + ")";
  }

  bool checksum_matches(std::string_view digits) const {
    std::uint32_t value = 0;
    if (digits.size() != 8 ||
        digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
      return false;
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return value == checksum_;
  }

  void take(std::string_view text) {
    const std::vector<std::string_view> words = words_of(text);
    const std::string_view keyword = words.front();
    switch (expect_) {
      case Expect::header:
        if (keyword == "answer") {
          std::optional<std::string> answer = parse_answer(text);
          if (!answer) return fail("a damaged answer");
          header_.answers.push_back(std::move(*answer));
          return;
        }
        if (keyword == "slice") {
          header_.slice = parse_slice(words);
          if (!header_.slice) return fail("a damaged slice");
          expect_ = Expect::search;
          return;
        }
        return fail("a slice expected");
      case Expect::search:
        if (keyword == "arrival") {
          std::optional<SavedRow> row = parse_row(words);
          if (!row) return fail("a damaged arrival");
          pending_.push_back(std::move(*row));
          pending_lines_.push_back(lines_.count());
          return;
        }
        if (text != "search running" && text != "search complete") {
          return fail("'search running' or 'search complete' expected");
        }
        record_ = SearchState{};
        record_.answers = header_.answers;
        record_.slice = header_.slice;
        record_.complete = text == "search complete";
        best_lines_.clear();
        expect_ = Expect::candidates;
        return;
      case Expect::candidates: {
        std::optional<std::uint64_t> candidates;
        if (words.size() == 2 && keyword == "candidates") {
          candidates = whole_number<std::uint64_t>(words[1]);
        }
        if (!candidates) return fail("the number of candidates expected");
        if (committed_ && *candidates < committed_->candidates) {
          return fail("fewer candidates than before");
        }
        record_.candidates = *candidates;
        candidates_line_ = lines_.count();
        expect_ = Expect::milliseconds;
        return;
      }
      case Expect::milliseconds: {
        std::optional<std::int64_t> milliseconds;
        if (words.size() == 2 && keyword == "milliseconds") {
          milliseconds = whole_number<std::int64_t>(words[1]);
        }
        if (!milliseconds || *milliseconds < 0) return fail("the time spent expected");
        record_.milliseconds = *milliseconds;
        // A search that runs has a point once it has tried a candidate; a complete one needs none.
        expect_ = !record_.complete && record_.candidates > 0 ? Expect::variables : Expect::best;
        if (expect_ == Expect::variables) record_.point.emplace();
        return;
      }
      case Expect::variables:
        if (!parse_variables(words, record_.point->variables)) {
          return fail("the 26 variables expected");
        }
        expect_ = Expect::pairs;
        return;
      case Expect::pairs:
        if (!parse_pairs(words, 0, record_.point->pairs)) {
          return fail("the generators' pairs expected");
        }
        expect_ = Expect::best;
        return;
      case Expect::best: {
        if (keyword != "best") return fail("an unknown line");
        std::optional<SavedRow> row = parse_row(words);
        if (!row) return fail("a damaged row of the best");
        if (const std::string why = misplaced(record_, *row); !why.empty()) return fail(why);
        record_.best.push_back(std::move(*row));
        best_lines_.push_back(lines_.count());
        return;
      }
    }
  }

  // The record read so far is whole: its arrivals and checkpoint become the state.
  bool commit() {
    for (std::size_t a = 0; a < pending_.size(); ++a) {
      if (const std::string why =
              misarrived(record_, last_arrival_ ? &*last_arrival_ : nullptr, pending_[a]);
          !why.empty()) {
        error_ = "is corrupted (line " + std::to_string(pending_lines_[a]) + ": " + why + ")";
        return false;
      }
      last_arrival_ = pending_[a];
      ++result_.arrival_count;
      if (sink_) {
        sink_(pending_[a]);
      } else {
        arrivals_.push_back(std::move(pending_[a]));
        result_.arrival_lines.push_back(pending_lines_[a]);
      }
    }
    pending_.clear();
    pending_lines_.clear();
    committed_ = record_;
    result_.best_lines = best_lines_;
    result_.candidates_line = candidates_line_;
    expect_ = Expect::search;
    return true;
  }

  TextLines& lines_;
  std::uint32_t checksum_;
  const ArrivalSink& sink_;
  Expect expect_ = Expect::header;
  SearchState header_;
  SearchState record_;
  std::vector<std::uint64_t> best_lines_;
  std::uint64_t candidates_line_ = 0;
  std::vector<SavedRow> pending_;
  std::vector<std::uint64_t> pending_lines_;
  std::optional<SavedRow> last_arrival_;
  std::vector<SavedRow> arrivals_;
  std::optional<SearchState> committed_;
  ReadState result_;
  std::string error_;
};

}  // namespace

ReadState read_state_log(TextLines& lines, std::uint32_t checksum, const ArrivalSink& sink) {
  return LogReader(lines, checksum, sink).read();
}

}  // namespace bombsight
