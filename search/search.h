#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "search/best_table.h"
#include "search/generator.h"
#include "search/search_progress.h"
#include "search/slice_of_search.h"

namespace bombsight {

// The whole search of a run: every candidate is scored and offered to `table`, whose progress
// lines go to `out`, in the order the loops produce them. A pending break is taken before each
// candidate. Returns nullptr once every candidate has been offered, or the first text that failed
// to evaluate, after every candidate before it has been offered. Scoring runs on every core, with
// `core` (one byte per cell) as the fallback should the faster scorers not fit in memory or find
// no threads. `threads` score in all, this one among them; 0 stands for one per CPU that the
// process may run on. Throws RunStopped when the player quits or output fails, and std::bad_alloc
// when memory runs out once the first candidate is under way; what is on `out` then is what the
// whole search would have written up to there. With `progress`, the search starts where it says,
// goes on from there exactly as an uninterrupted search would, and keeps it up to date, telling
// its observer of the search's start, of the results taken and of its end once every candidate
// was tried. With `share`, the loops run as they do for the whole search, but only the
// candidates of its slice are scored and offered to the table, and each one that enters it is
// noted in its arrivals; the others count as tried.
const ExpressionText* search(const RunSetup& run, BestTable& table, std::span<std::uint8_t> core,
                             std::FILE* out, int threads = 0, SearchProgress* progress = nullptr,
                             SliceOfSearch* share = nullptr);

// The same search with the straightforward cell-by-cell scorer on `core`, on this thread only:
// the model whose output search() reproduces byte for byte.
const ExpressionText* search_with_model(const RunSetup& run, BestTable& table,
                                        std::span<std::uint8_t> core, std::FILE* out,
                                        SearchProgress* progress = nullptr,
                                        SliceOfSearch* share = nullptr);

}  // namespace bombsight
