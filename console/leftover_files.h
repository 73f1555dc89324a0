#pragma once

#include <filesystem>

namespace bombsight {

// A file of the run's own that must not outlive the program, however it ends: the lock of a kept
// state, a temporary file while it is written. Noted for as long as this lives, so that a signal
// that ends the program removes it before the signal is raised again (see stop_hook.h); its owner
// removes or renames it itself on every other way. A few at a time: the one beyond them, or one
// whose name is far too long, is not noted.
class LeftoverFile {
 public:
  explicit LeftoverFile(const std::filesystem::path& path);
  // Forgets the file: it is its owner's again.
  ~LeftoverFile();
  LeftoverFile(const LeftoverFile&) = delete;
  LeftoverFile& operator=(const LeftoverFile&) = delete;

 private:
  int slot_ = -1;
};

// Removes every file noted. Safe in a signal handler and on any thread: it allocates nothing and
// takes no lock.
void remove_leftover_files();

}  // namespace bombsight
