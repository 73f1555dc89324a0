#include "frontend/merge_option.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/output.h"
#include "files/file_target.h"
#include "frontend/slices_left.h"
#include "frontend/state_option.h"

namespace bombsight {

std::string merge_refusal(std::span<const SliceFile> files) {
  if (std::string why = slices_refusal(files); !why.empty()) return why;
  // Needs at least one file: slices_refusal() accepts an empty list, but front() does not.
  const SliceFile& first = files.front();
  // Where the search stands, while any slice is still to finish or to start: slices_refusal() has
  // seen that no two are the same.
  const bool all_done =
      files.size() == first.state.slice->slice.count &&
      std::ranges::all_of(files, [](const SliceFile& f) { return f.state.complete; });
  return all_done ? "" : slices_left(files, whole_search_size(first.run));
}

RunOutcome merge_slices(std::span<const std::string> paths, RunSetup& run, BestTable& table,
                        SearchFacts& facts) {
  const auto refuse = [](const std::string& why) {
    return RunOutcome::with_text(RunEnd::state_refused, "bombsight: cannot merge: " + why + "\n");
  };
  // A FIFO would hold the merge in its read until a writer came, a device or a folder is no state:
  // all are refused before anything is read.
  for (const std::string& path : paths) {
    const FileTarget target = resolve_target(path);
    if (!target.error.empty()) return refuse("cannot read " + path + ": " + target.error);
    if (target.kind != FileTarget::Kind::regular && target.kind != FileTarget::Kind::missing) {
      return refuse("cannot read " + path + ": it is not a regular file");
    }
  }
  std::vector<SliceFile> files;
  for (const std::string& path : paths) {
    std::string error;
    StateRowLines lines;
    std::optional<SearchState> state = read_state_file(path, error, true, &lines);
    if (!state) return refuse(error.empty() ? "cannot read " + path + ": no such file" : error);
    RunSetup slice_run = run_of(*state);
    files.push_back({path, std::move(*state), slice_run, std::move(lines)});
  }
  if (const std::string why = merge_refusal(files); !why.empty()) return refuse(why);

  run = files.front().run;
  std::int64_t milliseconds = 0;
  for (const SliceFile& file : files) {
    // Saturating: the sum of times that each fit may not.
    milliseconds += std::min(file.state.milliseconds, INT64_MAX - milliseconds);
  }
  if (const std::string why = merge_states(files, run, true, table, stdout); !why.empty()) {
    return refuse(why);
  }
  facts.candidates_tried = files.front().state.candidates;
  facts.seconds = static_cast<double>(milliseconds) / 1000;
  facts.complete = true;
  facts.answers = files.front().state.answers;
  write_text(stdout, "The best:\n");
  print_best_table(table, run.generator_count, run.core_size, stdout);
  return {.end = RunEnd::completed};
}

}  // namespace bombsight
