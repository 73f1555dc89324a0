/*
 * Writes a worker's search state as decimal numbers set apart by blanks, and reads it back. Both
 * directions keep one order: 1 or 0 for whether there is a point, the point's numbers if so, the
 * table, the count of arrivals and the arrivals. Only the arrivals carry a count, so writer and
 * reader must agree on the sizes of the other lists. One number that fails to read makes the whole
 * result nothing.
 */
#include "web/worker_state.h"

#include <charconv>

namespace bombsight {
namespace {

// Every number of the text in turn. Each one is read into the type it is stored in, so that no
// value out of range passes.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {}

  // Takes the next number off the front and demands a blank or the end after it, so "12x" fails.
  // By then the 12 is already taken off, so callers give up at the first failure.
  template <typename T>
  bool read(T& value) {
    while (!text_.empty() && text_.front() == ' ') text_.remove_prefix(1);
    const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    if (error != std::errc() || end == text_.data()) return false;
    text_.remove_prefix(static_cast<std::size_t>(end - text_.data()));
    return text_.empty() || text_.front() == ' ';
  }

  bool at_end() {
    while (!text_.empty() && text_.front() == ' ') text_.remove_prefix(1);
    return text_.empty();
  }

 private:
  // What is still unread. It is a view, so the caller's text must outlive the reader.
  std::string_view text_;
};

// Each number brings its own blank in front, so an entry can follow whatever was written before
// it.
void write_entry(std::string& text, const BestEntry& entry) {
  text += ' ' + std::to_string(entry.score) + ' ' + std::to_string(entry.index);
  for (const Pair& pair : entry.pairs) {
    text += ' ' + std::to_string(pair.offset) + ' ' + std::to_string(pair.increment);
  }
}

bool read_entry(NumberReader& in, BestEntry& entry) {
  if (!in.read(entry.score) || !in.read(entry.index)) return false;
  for (Pair& pair : entry.pairs) {
    if (!in.read(pair.offset) || !in.read(pair.increment)) return false;
  }
  return true;
}

// A state: "P" for its point, then the table and the arrivals, each arrival after their count.
std::optional<WorkerState> read_state(NumberReader& in) {
  WorkerState state;
  int has_point = 0;
  if (!in.read(has_point) || (has_point != 0 && has_point != 1)) return std::nullopt;
  if (has_point == 1) {
    SearchPoint& point = state.point.emplace();
    if (!in.read(point.candidates)) return std::nullopt;
    for (std::int32_t& value : point.variables) {
      if (!in.read(value)) return std::nullopt;
    }
    for (Pair& pair : point.pairs) {
      if (!in.read(pair.offset) || !in.read(pair.increment)) return std::nullopt;
    }
  }
  for (BestEntry& entry : state.table) {
    if (!read_entry(in, entry)) return std::nullopt;
  }
  std::uint32_t count = 0;
  if (!in.read(count)) return std::nullopt;
  // Entries are added as they are read, so a count larger than the text bears out fails at the
  // first missing number, with no memory set aside for it beforehand.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!read_entry(in, state.arrivals.emplace_back())) return std::nullopt;
  }
  return state;
}

}  // namespace

std::string state_text(const WorkerState& state) {
  std::string text = state.point ? "1" : "0";
  if (state.point) {
    text += ' ' + std::to_string(state.point->candidates);
    for (std::int32_t value : state.point->variables) text += ' ' + std::to_string(value);
    for (const Pair& pair : state.point->pairs) {
      text += ' ' + std::to_string(pair.offset) + ' ' + std::to_string(pair.increment);
    }
  }
  for (const BestEntry& entry : state.table) write_entry(text, entry);
  text += ' ' + std::to_string(state.arrivals.size());
  for (const BestEntry& entry : state.arrivals) write_entry(text, entry);
  return text;
}

// Refuses numbers left over after one state, where read_arrivals() goes on to the next.
std::optional<WorkerState> read_state_text(std::string_view text) {
  NumberReader in(text);
  std::optional<WorkerState> state = read_state(in);
  if (!state || !in.at_end()) return std::nullopt;
  return state;
}

// Reads states that stand one after another and joins their arrivals in that order. state_text()
// puts no blank at either end, so the texts need one between them, or the last number of one runs
// into the first of the next. An empty text gives an empty list, not nothing.
std::optional<std::vector<BestEntry>> read_arrivals(std::string_view states) {
  NumberReader in(states);
  std::vector<BestEntry> arrivals;
  while (!in.at_end()) {
    std::optional<WorkerState> state = read_state(in);
    if (!state) return std::nullopt;
    arrivals.insert(arrivals.end(), state->arrivals.begin(), state->arrivals.end());
  }
  return arrivals;
}

}  // namespace bombsight
