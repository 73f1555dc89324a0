/*
 * Lists each file the command line uses with the part it plays, then compares the places in pairs
 * and reports the first clash.
 */
#include "frontend/file_roles.h"

#include <vector>

#include "files/file_identity.h"
#include "files/run_lock.h"

namespace bombsight {

std::string file_roles_refusal(const CommandLine& options) {
  struct Role {
    std::string name;  // as a message says it
    FilePlace place;
  };
  std::vector<Role> roles;
  const auto quoted = [](const std::string& name) { return "'" + name + "'"; };
  if (options.report_file) {
    roles.push_back({"--report " + quoted(*options.report_file), place_of(*options.report_file)});
  }
  if (options.state_file) {
    const std::string& state = *options.state_file;
    roles.push_back({"--state " + quoted(state), place_of(state)});
    // The player never typed this path, so it is listed under the state it derives from; a page or
    // merged file may still name it.
    roles.push_back({"the lock file of --state " + quoted(state), place_of(lock_path_for(state))});
  }
  for (const std::string& merged : options.merge_files) {
    roles.push_back({"--merge " + quoted(merged), place_of(merged)});
  }
  for (std::size_t a = 0; a < roles.size(); ++a) {
    // Starting after `a` compares each pair once and no role with itself: four roles make six
    // comparisons.
    for (std::size_t b = a + 1; b < roles.size(); ++b) {
      if (same_place(roles[a].place, roles[b].place)) {
        return roles[a].name + " and " + roles[b].name + " are the same file";
      }
    }
  }
  return "";
}

}  // namespace bombsight
