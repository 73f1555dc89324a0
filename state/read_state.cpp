/*
 * Turns the text of a saved search back into a SearchState, or into a message saying why it
 * cannot. The title and the version line come first, and the version picks the way on: 3 goes to
 * read_state_log() with the checksum run so far, while 1 and 2 are gathered into one string. That
 * string must match its closing checksum before Parser looks at a line of it, which tells damage
 * apart from a file written wrong. Parser then takes the lines strictly in order, returning the
 * state and leaving errors and line numbers in the ReadState it was given.
 */
#include "state/read_state.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "state/checkpoint_reader.h"
#include "state/checksum.h"
#include "state/read_state_log.h"
#include "state/state_lines.h"

namespace bombsight {
namespace {

ReadState refused(std::string why) {
  ReadState read;
  read.error = std::move(why);
  return read;
}

// Reads the lines between the version and the checksum of a state of format version 1 or 2, in
// the order they must come.
class Parser {
 public:
  Parser(std::string_view body, ReadState& read) : body_(body), read_(read) {}

  std::optional<SearchState> parse() {
    SearchState header;
    while (peek_keyword() == "answer") {
      std::optional<std::string> answer = parse_answer(next_line());
      if (!answer) return fail("a damaged answer");
      header.answers.push_back(std::move(*answer));
    }
    if (peek_keyword() == "slice") {
      header.slice = parse_slice(words_of(next_line()));
      if (!header.slice) return fail("a damaged slice");
    }
    // The one checkpoint, its rows of the best up to the first line that is none.
    CheckpointReader checkpoint(header);
    while (!checkpoint.at_rows() || peek_keyword() == "best") {
      const std::string_view line = next_line();
      if (const std::string why = checkpoint.take(line, line_number()); !why.empty()) {
        return fail(why);
      }
    }
    SearchState& state = checkpoint.state();
    read_.candidates_line = checkpoint.candidates_line();
    read_.best_lines = checkpoint.best_lines();
    while (peek_keyword() == "arrival") {
      std::optional<SavedRow> row = parse_row(words_of(next_line()));
      if (!row) return fail("a damaged arrival");
      // Points into the vector, so it must be used before push_back(), which may move the rows.
      const SavedRow* before = state.arrivals.empty() ? nullptr : &state.arrivals.back();
      if (const std::string why = misarrived(state, before, *row); !why.empty()) return fail(why);
      state.arrivals.push_back(std::move(*row));
      read_.arrival_lines.push_back(line_number());
    }
    if (!body_.empty()) {
      next_line();
      return fail("an unknown line");
    }
    return std::move(state);
  }

 private:
  std::string_view peek_keyword() const {
    const std::string_view line = body_.substr(0, body_.find('\n'));
    return line.substr(0, line.find(' '));
  }

  // Counts a line even when the body is empty, and gives an empty view then. fail() names the line
  // taken last, so a faulty line has to be taken before failing.
  std::string_view next_line() {
    ++line_count_;
    const std::size_t end = body_.find('\n');
    const std::string_view line = body_.substr(0, end);
    body_.remove_prefix(end == std::string_view::npos ? body_.size() : end + 1);
    return line;
  }

  // Lines 1 and 2 are the title and the version.
  std::uint64_t line_number() const { return line_count_ + 2; }

  std::nullopt_t fail(const std::string& why) {
    read_.error = "is corrupted (line " + std::to_string(line_number()) + ": " + why + ")";
    return std::nullopt;
  }

  std::string_view body_;
  ReadState& read_;
  std::uint64_t line_count_ = 0;
};

// A state of format version 1 or 2, whole: its checksum on its last line.
ReadState read_whole_state(std::string_view text, std::size_t version_end) {
  // The last line holds the checksum of everything before it: without it the file was cut short.
  if (text.back() != '\n') return refused("is truncated");
  // Starts before the final line feed, to find the one that ends the line before. If nothing
  // follows the version line, this gives the start of that line, which the check against
  // `version_end` refuses.
  const std::size_t last_line = text.rfind('\n', text.size() - 2) + 1;
  const std::string_view checksum_line = text.substr(last_line, text.size() - 1 - last_line);
  constexpr std::string_view checksum_word = "checksum ";
  if (last_line <= version_end || !checksum_line.starts_with(checksum_word)) {
    return refused("is truncated");
  }
  const std::optional<std::uint32_t> checksum =
      parse_checksum(checksum_line.substr(checksum_word.size()));
  if (!checksum) {
    return refused("is corrupted (line " +
                   std::to_string(std::count(text.begin(), text.end(), '\n')) +
                   ": a damaged checksum)");
  }
  if (crc32(text.substr(0, last_line)) != *checksum) {
    return refused("is corrupted (its checksum does not match what it holds)");
  }
  ReadState read;
  read.state = Parser(text.substr(version_end + 1, last_line - version_end - 1), read).parse();
  if (read.state) {
    read.arrival_count = read.state->arrivals.size();
  } else {
    read.best_lines.clear();
    read.arrival_lines.clear();
  }
  return read;
}

}  // namespace

ReadState read_state(std::string_view text, const ArrivalSink& sink) {
  TextLines lines(text);
  return read_state(lines, sink);
}

ReadState read_state(TextLines& lines, const ArrivalSink& sink) {
  std::string_view title;
  if (!lines.next(title)) {
    if (!lines.error().empty()) return refused("cannot be read (" + lines.error() + ")");
    return refused("is empty, not a bombsight state");
  }
  if (title != state_magic) {
    // The title comes with its line feed, so "bombsight state" without one is a state cut short.
    return refused(state_magic.starts_with(title) && !title.ends_with('\n')
                       ? "is truncated"
                       : "is not a bombsight state");
  }
  std::string_view version_line;
  if (!lines.next(version_line) || !version_line.ends_with('\n')) {
    return refused("is truncated");
  }
  std::optional<int> version;
  if (version_line.starts_with("version ")) {
    // Eight characters of keyword and one line feed come off: "version 3\n" has ten, which leaves
    // "3".
    version = whole_number<int>(version_line.substr(8, version_line.size() - 9));
  }
  if (!version || *version < 1) return refused("is corrupted (line 2: no version)");
  if (*version > state_format_version) {
    // In the file's own word: its second line says "version".
    return refused("was saved by a newer bombsight (state version " + std::to_string(*version) +
                   "; this one reads versions up to " + std::to_string(state_format_version) + ")");
  }
  if (*version == 3) {
    return read_state_log(lines, crc32(version_line, crc32(title)), sink);
  }

  // The formats before the log are read whole: their files were never larger than this.
  std::string text(title);
  text += version_line;
  const std::size_t version_end = text.size() - 1;
  // A source that fails ends this loop just as the end of the text does, hence the look at error()
  // after it.
  for (std::string_view line; lines.next(line);) {
    text += line;
    if (text.size() > largest_state_file) return refused("is far too large for a state");
  }
  if (!lines.error().empty()) return refused("cannot be read (" + lines.error() + ")");
  ReadState read = read_whole_state(text, version_end);
  // The sink gets these arrivals once the whole state is accepted; a log hands them over record by
  // record, so a later record may still be refused. `arrival_count` keeps their number.
  if (read.state && sink) {
    for (const SavedRow& row : read.state->arrivals) sink(row);
    read.state->arrivals.clear();
    read.arrival_lines.clear();
  }
  return read;
}

}  // namespace bombsight
