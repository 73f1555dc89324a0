#pragma once

#include <string>

#include "report/report_page.h"

namespace bombsight {

// Whether a report can be written to `path`, asked before the dialog so that a run whose report
// would be lost does not start. Returns why not, or an empty string.
std::string check_report_path(const std::string& path);

// Writes the report page of the search to `path`, whole or not at all. Returns why it failed, or
// an empty string; throws std::bad_alloc if memory runs out.
std::string write_report(const std::string& path, const RunSetup& run, const BestTable& table,
                         const SearchFacts& facts);

}  // namespace bombsight
