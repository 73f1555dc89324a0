#include "state/state_log.h"

#include <algorithm>

#include "files/replace_file.h"
#include "state/checksum.h"
#include "state/state_file.h"
#include "state/state_lines.h"
#include "state/write_state.h"

namespace bombsight {
namespace {

// Checkpoints passed over are left in the file up to this much, or as much as the rest of it,
// whichever is more: the rewrites that drop them then cost no more than the saves that added them.
constexpr std::uint64_t smallest_compaction = 64 * 1024;
// Arrivals copied go to the disk in pieces of about this much.
constexpr std::size_t copy_piece = 1 << 20;

}  // namespace

std::string StateLog::save(const SearchState& checkpoint, std::span<const SavedRow> arrivals) {
  if (!appendable_ || superseded_bytes_ > std::max(smallest_compaction, kept_bytes_)) {
    return rewrite(checkpoint, arrivals);
  }
  std::string added;
  for (const SavedRow& row : arrivals) added += row_line("arrival", row);
  const std::size_t arrival_bytes = added.size();
  added += checkpoint_lines(checkpoint);
  added += checksum_line(crc32(added, checksum_));
  if (std::string why = append_to_file(path_, size_, added); !why.empty()) {
    // The file may no longer be the log as it was: the next save writes it whole.
    appendable_ = false;
    return why;
  }
  size_ += added.size();
  checksum_ = crc32(added, checksum_);
  kept_bytes_ += arrival_bytes;
  superseded_bytes_ += last_checkpoint_bytes_;
  last_checkpoint_bytes_ = added.size() - arrival_bytes;
  return "";
}

std::string StateLog::rewrite(const SearchState& checkpoint, std::span<const SavedRow> arrivals) {
  WholeFileWriter writer(path_);
  std::string text = state_header(checkpoint, 3);
  std::uint64_t size = 0;
  std::uint32_t checksum = 0;
  std::string failure;
  const auto flush = [&] {
    if (failure.empty()) failure = writer.write(text);
    size += text.size();
    checksum = crc32(text, checksum);
    text.clear();
  };
  if (copy_) {
    std::string error;
    const std::optional<ReadState> read = read_state_at(path_, error, [&](const SavedRow& row) {
      text += row_line("arrival", row);
      if (text.size() >= copy_piece) flush();
    });
    if (!read && error.empty()) error = "it is gone";
    if (read && !read->state) error = "it " + read->error;
    if (!error.empty()) return "its arrivals cannot be read back: " + error;
  }
  for (const SavedRow& row : arrivals) text += row_line("arrival", row);
  const std::uint64_t kept = size + text.size();
  std::string checkpoint_text = checkpoint_lines(checkpoint);
  text += checkpoint_text;
  flush();
  text = checksum_line(checksum);
  flush();
  if (failure.empty()) failure = writer.commit();
  if (!failure.empty()) return failure;
  copy_ = true;
  appendable_ = true;
  size_ = size;
  checksum_ = checksum;
  kept_bytes_ = kept;
  superseded_bytes_ = 0;
  last_checkpoint_bytes_ = size - kept;
  return "";
}

}  // namespace bombsight
