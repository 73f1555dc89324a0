#include "frontend/report_option.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/output.h"
#include "report/write_report.h"

namespace bombsight {
namespace {

void say_why(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "bombsight: cannot write the report '%s': %s\n", file.c_str(), why.c_str());
}

}  // namespace

void check_report_option(const CommandLine& options) {
  if (!options.report_file) return;
  if (const std::string why = check_report_path(*options.report_file); !why.empty()) {
    say_why(*options.report_file, why);
    std::exit(1);
  }
}

void write_report_option(const CommandLine& options, const RunSetup& run, const BestTable& table,
                         const SearchFacts& facts) {
  if (!options.report_file) return;
  if (const std::string why = write_report(*options.report_file, run, table, facts); !why.empty()) {
    say_why(*options.report_file, why);
    end_program(1);
  }
}

}  // namespace bombsight
