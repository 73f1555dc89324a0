#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "state/search_state.h"

namespace bombsight {

// A kept slice's state file (format version 3), a log: each save adds at its end the arrivals since
// the save before and the checkpoint they led to, with the checksum of the whole file up to there,
// so that a save costs what changed, and the slice keeps in memory only the arrivals not yet saved.
// A save cut short leaves a tail that the reader passes over: the state is the last one written
// whole. The first save of a run, and one whenever the checkpoints passed over outweigh the rest,
// writes the file again whole through a temporary file, with the arrivals it held.
class StateLog {
 public:
  // `resumed`: `path` holds the state the run goes on from, whose arrivals are kept.
  StateLog(std::string path, bool resumed) : path_(std::move(path)), copy_(resumed) {}

  // Saves `checkpoint` (its answers, slice, point and best) after `arrivals`, those since the last
  // save that succeeded. Returns why it failed, or an empty string.
  std::string save(const SearchState& checkpoint, std::span<const SavedRow> arrivals);

 private:
  std::string rewrite(const SearchState& checkpoint, std::span<const SavedRow> arrivals);

  std::string path_;
  bool copy_;                           // the arrivals in the file are to be kept
  bool appendable_ = false;             // the file is the log as this run last wrote it
  std::uint64_t size_ = 0;              // its length then
  std::uint32_t checksum_ = 0;          // the CRC-32 of all of it
  std::uint64_t kept_bytes_ = 0;        // its header and arrivals
  std::uint64_t superseded_bytes_ = 0;  // its checkpoints before the last
  std::uint64_t last_checkpoint_bytes_ = 0;
};

}  // namespace bombsight
