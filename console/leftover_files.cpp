#include "console/leftover_files.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "console/stop_hook_platform.h"

namespace bombsight {
namespace {

// The lock, a save's temporary file, a report's and a check's: never more than these at once.
constexpr int slots = 8;
// Names are copied in whole or not at all: a signal handler cannot allocate.
constexpr std::size_t longest_name = 4096;

struct Slot {
  std::atomic<bool> taken = false;  // by a LeftoverFile
  std::atomic<bool> named = false;  // its name is written in full
  std::array<std::filesystem::path::value_type, longest_name> name{};
};
static_assert(std::atomic<bool>::is_always_lock_free);

// The files noted, where a signal handler, which has no context of its own, finds them.
std::array<Slot, slots> noted;

}  // namespace

LeftoverFile::LeftoverFile(const std::filesystem::path& path) {
  const auto& name = path.native();
  if (name.empty() || name.size() >= longest_name) return;
  for (int s = 0; s < slots; ++s) {
    Slot& slot = noted[static_cast<std::size_t>(s)];
    if (slot.taken.exchange(true, std::memory_order_acquire)) continue;
    std::copy(name.begin(), name.end(), slot.name.begin());
    slot.name[name.size()] = 0;
    slot.named.store(true, std::memory_order_release);
    slot_ = s;
    return;
  }
}

LeftoverFile::~LeftoverFile() {
  if (slot_ < 0) return;
  Slot& slot = noted[static_cast<std::size_t>(slot_)];
  slot.named.store(false, std::memory_order_release);
  slot.taken.store(false, std::memory_order_release);
}

void remove_leftover_files() {
  for (Slot& slot : noted) {
    if (slot.named.load(std::memory_order_acquire)) remove_leftover(slot.name.data());
  }
}

}  // namespace bombsight
