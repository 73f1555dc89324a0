#include "console/output.h"

#include "console/break_hook.h"

namespace bombsight {

void write_text(std::FILE* out, std::string_view text) {
  take_pending_break();
  std::fwrite(text.data(), 1, text.size(), out);
}

void flush_output(std::FILE* out) { std::fflush(out); }

}  // namespace bombsight
