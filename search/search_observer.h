#pragma once

#include <initializer_list>
#include <vector>

namespace bombsight {

class SearchProgress;

// Whatever follows a search as it goes: the clock, the kept state, the status line, the report,
// the page's engine. Every call comes on the search's thread, between two candidates.
class SearchObserver {
 public:
  // The search is about to take its first candidate (the first of this run, for a search that goes
  // on from a saved state).
  virtual void search_started(const SearchProgress&) {}
  // Results were taken, or are being awaited: where the point can be asked for and saved.
  virtual void candidates_taken(const SearchProgress&) {}
  // The break prompt is up, and its time is no search time; it went away and the search goes on.
  virtual void search_paused(const SearchProgress&) {}
  virtual void search_resumed() {}
  // Every candidate has been tried.
  virtual void search_finished(const SearchProgress&) {}

 protected:
  ~SearchObserver() = default;
};

// Tells each of its observers, in the order given, of everything that happens to the search.
class SearchObservers final : public SearchObserver {
 public:
  SearchObservers() = default;
  SearchObservers(std::initializer_list<SearchObserver*> observers) {
    for (SearchObserver* observer : observers) add(observer);
  }
  void add(SearchObserver* observer) {
    if (observer != nullptr) observers_.push_back(observer);
  }

  void search_started(const SearchProgress& progress) override {
    for (SearchObserver* observer : observers_) observer->search_started(progress);
  }
  void candidates_taken(const SearchProgress& progress) override {
    for (SearchObserver* observer : observers_) observer->candidates_taken(progress);
  }
  void search_paused(const SearchProgress& progress) override {
    for (SearchObserver* observer : observers_) observer->search_paused(progress);
  }
  void search_resumed() override {
    for (SearchObserver* observer : observers_) observer->search_resumed();
  }
  void search_finished(const SearchProgress& progress) override {
    for (SearchObserver* observer : observers_) observer->search_finished(progress);
  }

 private:
  std::vector<SearchObserver*> observers_;
};

}  // namespace bombsight
