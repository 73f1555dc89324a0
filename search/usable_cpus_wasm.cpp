#include "search/usable_cpus.h"

namespace bombsight {

// The page's engine scores on its own thread; the page runs more engines in workers of its own.
int usable_cpus() { return 1; }

}  // namespace bombsight
