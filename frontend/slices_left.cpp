/*
 * Builds the report of which slices of a split search are still to do, and counts the whole search
 * so that the report can give percentages. slices_left indexes the states by slice number and then
 * walks from 1 to the slice count, so the report is in slice order whatever the order of the
 * files. An absent or unfinished slice gets its lines with a ready command; for an absent one, the
 * file name is derived from the names of the others. Without a total, only plain candidate counts
 * appear.
 */
#include "frontend/slices_left.h"

#include <cctype>
#include <chrono>
#include <map>

#include "search/count_candidates.h"
#include "search/enumerate_candidates.h"
#include "search/slice.h"
#include "status/status_text.h"
#include "text/durations.h"
#include "text/numbers.h"

namespace bombsight {
namespace {

// `path` with the last number in it that is `number` written as "{}": "run/slice{}.state".
std::optional<std::string> name_pattern(const std::string& path, std::uint32_t number) {
  const std::string digits = std::to_string(number);
  for (std::size_t end = path.size(); end > 0; --end) {
    if (!std::isdigit(static_cast<unsigned char>(path[end - 1]))) continue;
    std::size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(path[start - 1]))) --start;
    // Only the last run of digits is tried, and as a whole: for slice 1, "slice1.state" fits, but
    // "slice01.state" and "slice11.state" give nothing, even with a 1 further left.
    if (path.compare(start, end - start, digits) != 0) return std::nullopt;
    return path.substr(0, start) + "{}" + path.substr(end);
  }
  return std::nullopt;
}

// The file that slice `number` would be kept in, named as the others are: "slice4.state" beside
// "slice1.state" and "slice2.state". "FILE" when they are named otherwise.
std::string file_for(std::span<const SliceFile> files, std::uint32_t number) {
  std::optional<std::string> pattern;
  for (const SliceFile& file : files) {
    const std::optional<std::string> own = name_pattern(file.path, file.state.slice->slice.number);
    // One name that does not fit, or fits another pattern, is enough to give up: the command then
    // shows a placeholder instead of a doubtful name.
    if (!own || (pattern && *own != *pattern)) return "FILE";
    pattern = own;
  }
  if (!pattern) return "FILE";
  const std::size_t at = pattern->find("{}");
  return pattern->substr(0, at) + std::to_string(number) + pattern->substr(at + 2);
}

std::string command(const Slice& slice, const std::string& path) {
  return "'bombsight --slice " + slice_name(slice) + " --state " + path + "'";
}

// "41% (84,213 of 204,800 candidates)", or "84,213 candidates" without the slice's share (0).
std::string progress(std::uint64_t tried, std::uint64_t share) {
  // A share of 0 cannot be divided by, and a count above the share would show more than 100%, so
  // both give the bare count.
  if (share == 0 || tried > share) return with_thousands(tried) + " candidates";
  return std::to_string(percent_done(tried, share)) + "% (" + with_thousands(tried) + " of " +
         with_thousands(share) + " candidates)";
}

}  // namespace

std::string slices_left(std::span<const SliceFile> files, std::optional<std::uint64_t> total) {
  // Needs at least one file, and a slice in every state; the first file's count stands for all of
  // them.
  const std::uint32_t count = files.front().state.slice->slice.count;
  std::map<std::uint32_t, const SliceFile*> by_number;
  for (const SliceFile& file : files) by_number[file.state.slice->slice.number] = &file;
  std::string lines;
  std::uint32_t left = 0;
  for (std::uint32_t number = 1; number <= count; ++number) {
    const Slice slice{number, count};
    const auto found = by_number.find(number);
    if (found == by_number.end()) {
      ++left;
      lines += "\n  slice " + slice_name(slice) + ": missing;\n    " +
               command(slice, file_for(files, number)) + " with the same answers starts it";
      continue;
    }
    const SearchState& state = found->second->state;
    if (state.complete) continue;
    ++left;
    const std::uint64_t share = total ? share_of(*total, slice) : 0;
    // A state counts candidates of the whole search, so share_of reduces that to this slice's part
    // before it is set against the share. The division by 1000 on whole numbers drops part
    // seconds: 2,900 ms shows as 2 s.
    lines += "\n  slice " + slice_name(slice) + ": " +
             progress(share_of(state.candidates, slice), share) + ", " +
             rough_duration_text(static_cast<double>(state.milliseconds / 1000)) + " spent, in " +
             found->second->path + ";\n    " + command(slice, found->second->path) +
             " with the same answers continues it";
  }
  if (left == 0) return "";
  return std::to_string(left) + " of the " + std::to_string(count) + " slices of the search in " +
         files.front().path + (left == 1 ? " is" : " are") + " not complete:" + lines;
}

std::optional<std::uint64_t> whole_search_size(const RunSetup& run) {
  // Long enough for hundreds of millions of candidates, short enough for a player who watches the
  // merge's report every few seconds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  const CandidateLoops loops(run);
  // Once the deadline has passed the callback returns false, which ends the count without a size.
  return count_candidates(loops, Variables{},
                          [&](std::uint64_t) { return std::chrono::steady_clock::now() < until; });
}

}  // namespace bombsight
