#include "search/search_clock.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace bombsight {
namespace {

using namespace std::chrono_literals;
using Clock = SearchClock::Clock;

// What the clock says at `at` seconds after a fixed origin, once the steps before have been
// taken at theirs.
TEST(SearchClock, LeavesOutTheBreakPromptAndStopsAtTheEnd) {
  enum class Step { start, pause, resume, stop };
  const struct Case {
    const char* name;
    std::vector<std::pair<Step, int>> steps;  // what, at which second
    int at;
    int spent;
  } cases[] = {
      {"not started", {}, 5, 0},
      {"running", {{Step::start, 1}}, 5, 4},
      {"paused now", {{Step::start, 1}, {Step::pause, 3}}, 10, 2},
      {"paused and resumed", {{Step::start, 1}, {Step::pause, 3}, {Step::resume, 7}}, 10, 5},
      {"two pauses",
       {{Step::start, 0}, {Step::pause, 1}, {Step::resume, 4}, {Step::pause, 5}, {Step::resume, 9}},
       10,
       3},
      {"a pause asked twice counts once",
       {{Step::start, 0}, {Step::pause, 1}, {Step::pause, 3}, {Step::resume, 4}},
       6,
       3},
      {"stopped", {{Step::start, 0}, {Step::stop, 4}}, 100, 4},
      // A quit at the prompt ends the search while it is paused.
      {"stopped while paused", {{Step::start, 0}, {Step::pause, 2}, {Step::stop, 9}}, 100, 2},
      {"resumed after the stop changes nothing",
       {{Step::start, 0}, {Step::stop, 4}, {Step::resume, 8}},
       100,
       4},
  };
  const Clock::time_point origin{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchClock clock;
    for (const auto& [step, second] : c.steps) {
      const Clock::time_point now = origin + std::chrono::seconds(second);
      switch (step) {
        case Step::start:
          clock.start(now);
          break;
        case Step::pause:
          clock.pause(now);
          break;
        case Step::resume:
          clock.resume(now);
          break;
        case Step::stop:
          clock.stop(now);
          break;
      }
    }
    EXPECT_EQ(clock.spent(origin + std::chrono::seconds(c.at)), std::chrono::seconds(c.spent));
  }
}

}  // namespace
}  // namespace bombsight
