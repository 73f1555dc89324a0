#include "console/diagnostics.h"

#include "console/platform_console.h"
#include "console/status_line.h"

namespace bombsight {

Diagnostics::Diagnostics(StatusLine* line) : Diagnostics(stderr, is_terminal(stderr), line) {}

Diagnostics::Diagnostics(std::FILE* err, bool takes_notes, StatusLine* line)
    : err_(err), takes_notes_(takes_notes), line_(line) {}

void Diagnostics::line(std::string_view text) {
  const StatusLine::Gap gap(line_, err_, text);
  // A question left open on the terminal (the break prompt's, answered from a file) keeps its
  // line to itself.
  if (!gap.at_line_start()) std::fputc('\n', err_);
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fflush(err_);
}

void Diagnostics::note(std::string_view text) {
  if (takes_notes_) line(text);
}

}  // namespace bombsight
