#include "console/break_hook_platform.h"

namespace bombsight {

// A page has no break key: it ends the worker that searches, and starts another from the point
// that worker last reported.
void catch_break_key() {}

}  // namespace bombsight
