#pragma once

#include "frontend/command_line.h"
#include "report/report_page.h"
#include "search/best_table.h"
#include "search/generator.h"

namespace bombsight {

// Ends the program with status 1 and a line on standard error, before any dialog, if the report
// that --report asks for could not be written: a run must not find out at its end that its page
// is lost.
void check_report_option(const CommandLine& options);

// Writes the report that --report asks for, at an end of the run that has a ranking; ends the
// program with status 1 and a line on standard error if it cannot.
void write_report_option(const CommandLine& options, const RunSetup& run, const BestTable& table,
                         const SearchFacts& facts);

}  // namespace bombsight
