#pragma once

#include <atomic>
#include <cstdint>

namespace bombsight {

// How many candidates of a search have had their result taken, for the threads that follow the
// search from beside it (the status line's): the search thread alone sets it, any thread may read
// it. A copy takes the count as it stands.
class CandidatesTaken {
 public:
  CandidatesTaken() = default;
  CandidatesTaken(const CandidatesTaken& other) : count_(other.count()) {}
  CandidatesTaken& operator=(const CandidatesTaken& other) {
    set(other.count());
    return *this;
  }

  std::uint64_t count() const { return count_.load(std::memory_order_relaxed); }
  void set(std::uint64_t count) { count_.store(count, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> count_{0};
};

}  // namespace bombsight
