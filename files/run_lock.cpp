/*
 * Locks go by the resolved target, so a link and its file share one lock.
 */
#include "files/run_lock.h"

#include "files/file_target.h"

namespace bombsight {

std::string lock_path_for(const std::string& path) { return resolve_target(path).path + ".lock"; }

}  // namespace bombsight
