#include "console/output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/break_hook.h"
#include "console/platform_console.h"
#include "console/status_line.h"
#include "console/stop_hook.h"

namespace bombsight {
namespace {

// What made the last write fail, read before anything else can change it.
RunOutcome failed_write() {
  RunOutcome failure{.end = RunEnd::output_failed};
  failure.write_error = errno;
  failure.reader_gone = output_reader_gone();
  // A stop signal cuts a write short: the program ends as the signal asks, not as on a failure.
  take_pending_stop();
  return failure;
}

}  // namespace

void write_text(ConsoleOut out, std::string_view text) {
  take_pending_break();
  const StatusLine::Gap gap(out.line, out.stream, text);
  if (std::fwrite(text.data(), 1, text.size(), out.stream) != text.size()) {
    const RunOutcome failure = failed_write();
    throw RunStopped{failure};
  }
  if (gap.holds()) flush_output(out.stream);
}

void flush_output(std::FILE* out) {
  if (std::fflush(out) != 0) {
    const RunOutcome failure = failed_write();
    throw RunStopped{failure};
  }
}

void end_program(int status) {
  if (std::fflush(stdout) != 0) end_after_failed_write(failed_write());
  hold_console_window();
  std::exit(status);
}

void end_after_failed_write(const RunOutcome& failure) {
  if (!failure.reader_gone) {
    std::fprintf(stderr, "Cannot write to standard output: %s\n",
                 std::strerror(failure.write_error));
  }
  // Not exit(): it would only try to flush the same output again.
  std::_Exit(1);
}

}  // namespace bombsight
