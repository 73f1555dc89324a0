#pragma once

#include <cstdint>

#include "state/read_state.h"

namespace bombsight {

// Reads the rest of a kept slice's log (format version 3) after its first two lines, whose
// CRC-32 is `checksum`: the answers and the slice, then records of the arrivals since the save
// before and the checkpoint they led to, each ended by the checksum of the whole file up to it.
// The state is that of the last record written whole. What follows it counts for nothing if a save
// cut short can have left it: lines that read as the start of a record, the last perhaps cut off.
// A record whose checksum does not match, or any other text, is damage: the file is refused.
ReadState read_state_log(TextLines& lines, std::uint32_t checksum, const ArrivalSink& sink);

}  // namespace bombsight
