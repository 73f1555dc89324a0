#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_target.h"
#include "files/run_lock.h"

namespace bombsight {

std::string lock_path_for(const std::string& path) { return resolve_target(path).path + ".lock"; }

// Removed while still locked, so that a run that opened it meanwhile sees, once it has the lock,
// that its file is no longer the one named, and takes the lock again on a new one.
RunLock::~RunLock() {
  if (handle_ < 0) return;
  unlink(path_.c_str());
  close(static_cast<int>(handle_));
}

LockTaken RunLock::take(const std::string& path, std::string& error) {
  const std::string lock = lock_path_for(path);
  if (handle_ >= 0) return path_ == lock ? LockTaken::yes : LockTaken::failed;
  for (;;) {
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return LockTaken::failed;
    }
    int locked;
    do {
      locked = flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      const int why = errno;
      close(fd);
      if (why == EWOULDBLOCK) return LockTaken::held_by_another_run;
      error = std::strerror(why);
      return LockTaken::failed;
    }
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) == 0 && stat(lock.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      handle_ = fd;
      path_ = lock;
      leftover_.emplace(path_);
      return LockTaken::yes;
    }
    close(fd);
  }
}

}  // namespace bombsight
