#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace bombsight {

// How fast the search goes, from what it did over the last minute of search time: candidates
// differ in cost along a search, and its last minute tells more of the next than its first does.
class Pace {
 public:
  static constexpr double window_seconds = 60;
  // Less than this tells too little.
  static constexpr double shortest_span_seconds = 1;

  // Notes that `tried` candidates had been tried after `seconds` of search; both only grow.
  void note(double seconds, std::uint64_t tried);

  // Candidates a second, once the notes span long enough and show some progress.
  std::optional<double> per_second() const;

  // How long `candidates` more will take at that pace.
  std::optional<double> seconds_for(std::uint64_t candidates) const;

 private:
  struct Note {
    double seconds;
    std::uint64_t tried;
  };
  // The newest notes, the oldest at the start of the window or just before it.
  std::deque<Note> notes_;
};

}  // namespace bombsight
