/*
 * Empties stdio's buffer first, as fsync() sees only the descriptor's data.
 */
#include <unistd.h>

#include "files/flush_to_disk.h"

namespace bombsight {

bool flush_to_disk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

}  // namespace bombsight
