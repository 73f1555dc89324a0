#pragma once

#include <string>

namespace bombsight {

// What a name given on the command line stands for once its links are followed: the player's name
// is kept, and the file it points at is the one replaced, so that a link stays a link.
struct FileTarget {
  enum class Kind {
    missing,    // nothing there yet: a dangling link, or a new name
    regular,    // an ordinary file
    stream,     // a FIFO, a character device or a terminal: written into, never replaced
    directory,  // a folder in the way
    other,      // a socket, a block device: neither replaced nor written into
  };
  std::string path;  // the file at the end of the links
  Kind kind = Kind::missing;
  std::string error;  // why the links cannot be followed; empty if they can
};

// Follows the links of `path` to the file they end at (relative links from the folder of the link
// that holds them).
FileTarget resolve_target(const std::string& path);

}  // namespace bombsight
