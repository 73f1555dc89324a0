#include "console/output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/break_hook.h"
#include "console/platform_console.h"
#include "console/stop_hook.h"

namespace bombsight {

void write_text(std::FILE* out, std::string_view text) {
  take_pending_break();
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) end_on_failed_write();
}

void flush_output(std::FILE* out) {
  if (std::fflush(out) != 0) end_on_failed_write();
}

void end_program(int status) {
  flush_output(stdout);
  hold_console_window();
  std::exit(status);
}

void end_on_failed_write() {
  const int cause = errno;
  // A stop signal cuts a write short: the program ends as the signal asks, not as on a failure.
  take_pending_stop();
  if (output_reader_gone()) std::_Exit(1);
  std::fprintf(stderr, "Cannot write to standard output: %s\n", std::strerror(cause));
  // Not exit(): it would only try to flush the same output again.
  std::_Exit(1);
}

}  // namespace bombsight
