#include <io.h>

#include "files/flush_to_disk.h"

namespace bombsight {

// _commit() asks Windows to write the file's buffers out (FlushFileBuffers).
bool flush_to_disk(std::FILE* file) {
  return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

}  // namespace bombsight
