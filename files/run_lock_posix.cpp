#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/run_lock.h"

namespace bombsight {
namespace {

// The lock held, and its file removed when the program ends: removed while still locked, so that a
// run that opened it meanwhile sees, once it has the lock, that its file is no longer the one
// named, and takes the lock again on a new one.
struct HeldLock {
  int fd = -1;
  std::string path;
  ~HeldLock() {
    if (fd < 0) return;
    unlink(path.c_str());
    close(fd);
  }
};

HeldLock held;

}  // namespace

LockTaken lock_for_run(const std::string& path, std::string& error) {
  const std::string lock = lock_path_for(path);
  if (held.fd >= 0) return held.path == lock ? LockTaken::yes : LockTaken::failed;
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
      held.fd = fd;
      held.path = lock;
      return LockTaken::yes;
    }
    close(fd);
  }
}

}  // namespace bombsight
