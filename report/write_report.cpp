/*
 * Checks that a report path can be written and later writes the finished page there.
 */
#include "report/write_report.h"

#include "files/replace_file.h"

namespace bombsight {

std::string check_report_path(const std::string& path) {
  return check_whole_file_writable(path, Streams::write_into);
}

std::string write_report(const std::string& path, const RunSetup& run, const BestTable& table,
                         const SearchFacts& facts) {
  // The page is built completely before write_whole_file starts.
  return write_whole_file(path, report_page(run, table, facts), Streams::write_into);
}

}  // namespace bombsight
