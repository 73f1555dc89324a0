#pragma once

#include <cstdint>

#include "state/read_state.h"

namespace bombsight {

// Reads the rest of a kept slice's log (format version 3) after its first two lines, whose
// CRC-32 is `checksum`: the answers and the slice, then records of the arrivals since the save
// before and the checkpoint they led to, each ended by the checksum of the whole file up to it.
// The state is that of the last record written whole; what follows it, which a save cut short
// left, counts for nothing, unless a checksum further on matches: then the file was changed.
ReadState read_state_log(TextLines& lines, std::uint32_t checksum, const ArrivalSink& sink);

}  // namespace bombsight
