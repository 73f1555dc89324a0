/*
 * Reads a log of records, each closed by a checksum of the whole file up to it, and returns the
 * state of the last record so closed. LogReader passes each line to take(), a state machine that
 * fills a pending record, and keeps a running CRC beside it. A checksum line that matches makes
 * commit() turn the pending record into the result. An error found on the way is only remembered:
 * a matching checksum further on makes it final, while the end of the file drops it if an earlier
 * record was committed.
 */
#include "state/read_state_log.h"

#include <optional>
#include <utility>

#include "state/checksum.h"
#include "state/state_lines.h"

namespace bombsight {
namespace {

// Good for one read: read() moves the results out of the members.
class LogReader {
 public:
  LogReader(TextLines& lines, std::uint32_t checksum, const ArrivalSink& sink)
      : lines_(lines), checksum_(checksum), sink_(sink) {}

  ReadState read() {
    std::string_view line;
    while (lines_.next(line)) {
      // Only the last line can lack its line feed. The error is dropped below if a record was
      // committed, since then this is just the tail of an unfinished save.
      if (!line.ends_with('\n')) {
        fail_at("", "is truncated");
        break;
      }
      const std::string_view text = line.substr(0, line.size() - 1);
      // Compared before this line enters the running value, because a checksum covers what comes
      // before it. The line itself is added at the end of the loop, so the next checksum covers
      // this one too.
      if (text.starts_with("checksum ")) {
        if (checksum_matches(text.substr(9))) {
          // The match shows that the bytes up to here are as they were written, so the remembered
          // error is no torn tail, and earlier records do not save the file.
          if (!error_.empty()) return refused(std::move(error_));
          // Only here is the checkpoint complete; the list of the best may be empty.
          if (expect_ != Expect::best) {
            fail("a checksum inside a record");
            return refused(std::move(error_));
          }
          if (!commit()) return refused(std::move(error_));
        } else {
          // What was found wrong in the record may be the change that its checksum shows.
          error_ = "is corrupted (its checksum does not match what it holds)";
        }
      } else if (error_.empty()) {
        take(text);
      }
      checksum_ = crc32(line, checksum_);
    }
    // A source that fails refuses the log even when records were committed, since more of them
    // might have followed.
    if (!lines_.error().empty()) return refused("cannot be read (" + lines_.error() + ")");
    if (!committed_) return refused(error_.empty() ? "is truncated" : std::move(error_));
    result_.state = std::move(committed_);
    // The arrivals are gathered apart from the checkpoints, so that commit() need not copy all of
    // them for every record.
    result_.state->arrivals = std::move(arrivals_);
    return std::move(result_);
  }

 private:
  // What the next line must be, in file order. `header` also takes answers, `search` also takes
  // arrivals, and `best` repeats until a checksum closes the record.
  enum class Expect { header, search, candidates, milliseconds, variables, pairs, best };

  ReadState refused(std::string why) {
    ReadState read;
    read.error = std::move(why);
    return read;
  }

  void fail(const std::string& why) { fail_at(why, ""); }
  // The first thing wrong, said if a checksum further on shows that it was written so.
  void fail_at(const std::string& why, const std::string& whole) {
    // Later errors may only follow from the first, so they are ignored.
    if (!error_.empty()) return;
    error_ = whole.empty()
                 ? "is corrupted (line " + std::to_string(lines_.count()) + ": " + why + ")"
                 : whole;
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

  // Takes one line, without its line feed, and either moves `expect_` on, stays for a repeated
  // kind of line, or records an error.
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
          // Held back until the record is closed: arrivals come before the number of candidates
          // they are checked against, and a record cut short must not add any.
          pending_.push_back(std::move(*row));
          pending_lines_.push_back(lines_.count());
          return;
        }
        if (text != "search running" && text != "search complete") {
          return fail("'search running' or 'search complete' expected");
        }
        // Each record states its checkpoint and its best in full, so nothing but the header
        // carries over from the one before.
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
        // An equal number is allowed: a save may follow another without a new candidate.
        if (committed_ && *candidates < committed_->candidates) {
          return fail("fewer candidates than before");
        }
        record_.candidates = *candidates;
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
        // The next two steps write through `point`, so it must exist before they run.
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
    // `last_arrival_` lives on between records, so the order is checked across the whole log and
    // not just within one record.
    for (std::size_t a = 0; a < pending_.size(); ++a) {
      if (const std::string why =
              misarrived(record_, last_arrival_ ? &*last_arrival_ : nullptr, pending_[a]);
          !why.empty()) {
        // Set directly, since fail() would name the checksum line that is being read now and not
        // the arrival's.
        error_ = "is corrupted (line " + std::to_string(pending_lines_[a]) + ": " + why + ")";
        return false;
      }
      // Copied before the row is moved away below.
      last_arrival_ = pending_[a];
      ++result_.arrival_count;
      if (sink_) {
        // The rows go out record by record, so a sink may already have received some when a later
        // record makes read_state() refuse the file.
        sink_(pending_[a]);
      } else {
        arrivals_.push_back(std::move(pending_[a]));
        result_.arrival_lines.push_back(pending_lines_[a]);
      }
    }
    pending_.clear();
    pending_lines_.clear();
    // A copy stays in `record_` until the next search line resets it.
    committed_ = record_;
    result_.best_lines = best_lines_;
    expect_ = Expect::search;
    return true;
  }

  TextLines& lines_;
  // The CRC-32 of every byte before the line being read.
  std::uint32_t checksum_;
  const ArrivalSink& sink_;
  Expect expect_ = Expect::header;
  SearchState header_;
  SearchState record_;
  std::vector<std::uint64_t> best_lines_;
  std::vector<SavedRow> pending_;
  std::vector<std::uint64_t> pending_lines_;
  std::optional<SavedRow> last_arrival_;
  std::vector<SavedRow> arrivals_;
  // Empty until the first record is closed, so it also tells whether there is anything to return.
  std::optional<SearchState> committed_;
  ReadState result_;
  std::string error_;
};

}  // namespace

ReadState read_state_log(TextLines& lines, std::uint32_t checksum, const ArrivalSink& sink) {
  return LogReader(lines, checksum, sink).read();
}

}  // namespace bombsight
