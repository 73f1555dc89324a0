#include "state/read_state_log.h"

#include <optional>
#include <utility>

#include "state/checkpoint_reader.h"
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
        if (parse_checksum(text.substr(9)) != checksum_) return damaged();
        // A record that reads wrong and yet matches its checksum was written so.
        if (!error_.empty()) return refused(std::move(error_));
        if (!checkpoint_ || !checkpoint_->at_rows()) {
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
  // Between two records, a record's arrivals come, then its checkpoint.
  enum class Expect { header, arrivals_or_checkpoint, checkpoint };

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

  void take(std::string_view text) {
    // A checkpoint's lines are split into words by its reader.
    if (expect_ == Expect::checkpoint) return take_checkpoint(text);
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
          expect_ = Expect::arrivals_or_checkpoint;
          return;
        }
        return fail("a slice expected");
      case Expect::arrivals_or_checkpoint:
        if (keyword == "arrival") {
          std::optional<SavedRow> row = parse_row(words);
          if (!row) return fail("a damaged arrival");
          pending_.push_back(std::move(*row));
          pending_lines_.push_back(lines_.count());
          return;
        }
        checkpoint_.emplace(header_, committed_ ? committed_->candidates : 0);
        expect_ = Expect::checkpoint;
        [[fallthrough]];
      case Expect::checkpoint:
        return take_checkpoint(text);
    }
  }

  void take_checkpoint(std::string_view text) {
    if (const std::string why = checkpoint_->take(text, lines_.count()); !why.empty()) fail(why);
  }

  // The record read so far is whole: its arrivals and checkpoint become the state.
  bool commit() {
    for (std::size_t a = 0; a < pending_.size(); ++a) {
      if (const std::string why = misarrived(
              checkpoint_->state(), last_arrival_ ? &*last_arrival_ : nullptr, pending_[a]);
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
    // Moved out of the checkpoint's reader, which goes next.
    committed_ = std::move(checkpoint_->state());
    result_.best_lines = checkpoint_->best_lines();
    result_.candidates_line = checkpoint_->candidates_line();
    checkpoint_.reset();
    expect_ = Expect::arrivals_or_checkpoint;
    return true;
  }

  TextLines& lines_;
  std::uint32_t checksum_;
  const ArrivalSink& sink_;
  Expect expect_ = Expect::header;
  SearchState header_;
  std::optional<CheckpointReader> checkpoint_;  // of the record being read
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
