#include "search/merge_check.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "score/fast_scorer.h"
#include "search/enumerate_candidates.h"

namespace bombsight {
namespace {

// An arrival with where it came from.
struct Arrival {
  const BestEntry* entry;
  const SliceRows* slice;
  std::uint64_t line;
};

// Where a row is: its file and line, or its state alone when its lines are not known (0).
std::string at(const SliceRows& slice, std::uint64_t line, const std::string& what) {
  return slice.file + (line != 0 ? " line " + std::to_string(line) : std::string()) + ": " + what;
}

// A row as the listing shows it, without its line end: a message is one line.
std::string row_text(const BestEntry& entry, int generator_count, std::int32_t core_size) {
  std::string line = format_best_line(
      std::span<const Pair>(entry.pairs).first(static_cast<std::size_t>(generator_count)),
      entry.score, core_size);
  while (line.ends_with('\n')) line.pop_back();
  return line;
}

// Only the first generator_count pairs are compared, so whatever the unused slots of the array
// hold cannot make two rows differ.
bool same_row(const BestEntry& a, const BestEntry& b, int generator_count) {
  return a.score == b.score && a.index == b.index &&
         std::equal(a.pairs.begin(), a.pairs.begin() + generator_count, b.pairs.begin());
}

// A slice's arrivals replayed into an empty table: each must enter it, and they must leave its
// best.
std::string check_slice(const RunSetup& run, const SliceRows& slice) {
  // Relies on arrival_lines and best_lines running parallel to arrivals and best, and on the
  // arrivals being in the order they entered, since the replay takes them as stored.
  const auto generators = static_cast<std::size_t>(run.generator_count);
  BestTable table{};
  for (std::size_t a = 0; a < slice.arrivals.size(); ++a) {
    const BestEntry& entry = slice.arrivals[a];
    if (!record_candidate(table, std::span<const Pair>(entry.pairs).first(generators), entry.score,
                          entry.index, run.core_size, nullptr)) {
      return at(slice, slice.arrival_lines[a],
                "an arrival that would not have entered its ranking");
    }
  }
  // The filled rows end at the first score that is not positive, so a table with fewer entries
  // than rows is not compared beyond them.
  std::size_t filled = 0;
  while (filled < table.size() && table[filled].score > 0) ++filled;
  for (std::size_t r = 0; r < std::max(filled, slice.best.size()); ++r) {
    // Testing r against filled first also keeps table[r] in range when the slice lists more best
    // rows than the table has.
    if (r < slice.best.size() &&
        (r >= filled || !same_row(slice.best[r], table[r], run.generator_count))) {
      return at(slice, slice.best_lines[r], "a best that its arrivals do not give");
    }
    if (r >= slice.best.size()) {
      const std::uint64_t after = slice.best_lines.empty() ? 0 : slice.best_lines.back();
      return at(slice, after,
                "the best without " + row_text(table[r], run.generator_count, run.core_size) +
                    ", which its arrivals give");
    }
  }
  return "";
}

// Why the first of `arrivals` whose score is not the exact scorer's is wrong; empty if none is.
std::string scored_again(const RunSetup& run, std::span<const Arrival> arrivals) {
  const auto generators = static_cast<std::size_t>(run.generator_count);
  const ScoringTables tables(run.core_size, run.target_size);
  const ScoreLimit everything;
  std::vector<std::optional<Score>> scores(arrivals.size());
  const unsigned threads =
      std::clamp<unsigned>(std::thread::hardware_concurrency(), 1,
                           static_cast<unsigned>(std::max<std::size_t>(arrivals.size() / 64, 1)));
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  const auto score_share = [&] {
    try {
      FastScorer scorer(tables);
      for (std::size_t e; (e = next.fetch_add(256)) < arrivals.size();) {
        for (std::size_t i = e; i < std::min(e + 256, arrivals.size()); ++i) {
          const auto pairs = std::span<const Pair>(arrivals[i].entry->pairs).first(generators);
          // As the search scores them: a generator that never moves bombs nothing.
          const bool still = std::any_of(pairs.begin(), pairs.end(),
                                         [](const Pair& pair) { return pair.increment == 0; });
          scores[i] = still ? Score{0} : scorer.score(pairs, everything);
        }
      }
    } catch (...) {
      const std::lock_guard hold(failure_lock);
      failure = std::current_exception();
      next = arrivals.size();
    }
  };
  std::vector<std::thread> workers;
  try {
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(score_share);
  } catch (const std::system_error&) {
    // Fewer threads: this one scores the rest.
  }
  score_share();
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    const BestEntry& entry = *arrivals[i].entry;
    if (scores[i] != entry.score) {
      return at(*arrivals[i].slice, arrivals[i].line,
                "an arrival scored " + std::to_string(entry.score) + ", where its pairs score " +
                    (scores[i] ? std::to_string(*scores[i]) : std::string("less")));
    }
  }
  return "";
}

}  // namespace

std::string check_merge(const RunSetup& run, std::span<const SliceRows> slices) {
  std::vector<Arrival> arrivals;
  for (const SliceRows& slice : slices) {
    for (std::size_t a = 0; a < slice.arrivals.size(); ++a) {
      arrivals.push_back({&slice.arrivals[a], &slice, slice.arrival_lines[a]});
    }
  }
  std::sort(arrivals.begin(), arrivals.end(),
            [](const Arrival& a, const Arrival& b) { return a.entry->index < b.entry->index; });

  // Complete slices have all gone past every candidate of the whole search: the loops run to its
  // end, and one further, so that a search that claims fewer candidates than its loops give is
  // caught as well as one that claims more.
  const bool complete =
      !slices.empty() && std::all_of(slices.begin(), slices.end(),
                                     [](const SliceRows& slice) { return slice.complete; });
  const SliceRows* const claim = complete ? &slices.front() : nullptr;
  const auto generators = static_cast<std::size_t>(run.generator_count);
  std::size_t next = 0;
  std::uint64_t index = 0;
  std::string wrong;
  const ExpressionText* failed = nullptr;
  if (!arrivals.empty() || claim != nullptr) {
    failed = enumerate_candidates(run, [&](std::span<const Pair> pairs) {
      for (; next < arrivals.size() && arrivals[next].entry->index == index; ++next) {
        const BestEntry& entry = *arrivals[next].entry;
        if (!std::equal(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(generators),
                        entry.pairs.begin())) {
          wrong = at(*arrivals[next].slice, arrivals[next].line,
                     "an arrival whose pairs are not those of candidate " + std::to_string(index));
          return false;
        }
      }
      ++index;
      return claim != nullptr ? index <= claim->candidates : next < arrivals.size();
    });
  }
  if (!wrong.empty()) return wrong;
  if (next < arrivals.size()) {
    return at(*arrivals[next].slice, arrivals[next].line,
              "an arrival past the last candidate of the search");
  }
  if (claim != nullptr && (index != claim->candidates || failed != nullptr)) {
    const std::string search =
        failed != nullptr ? "whose loops fail after " + std::to_string(index) + " candidates"
        : index > claim->candidates ? "that has more"
                                    : "that has " + std::to_string(index);
    return at(*claim, claim->candidates_line,
              std::to_string(claim->candidates) + " candidates tried, of a search " + search);
  }
  // The arrivals come before the best in a slice's file.
  for (const SliceRows& slice : slices) {
    if (std::string why = check_slice(run, slice); !why.empty()) return why;
  }

  // Every arrival, scored again on every core: one scored too low would leave no trace in the
  // merged ranking, and a search whose score keeps rising has millions.
  return scored_again(run, arrivals);
}

}  // namespace bombsight
