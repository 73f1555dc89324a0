#include "files/file_identity.h"

#include <filesystem>
#include <system_error>

#include "files/file_identity_platform.h"
#include "files/file_target.h"

namespace bombsight {

bool same_file(const std::string& a, const std::string& b) {
  const auto first = identity_of(a);
  const auto second = identity_of(b);
  if (first || second) return first == second;
  // Neither is there yet: where their links end, spelled out in full.
  std::error_code error_a;
  std::error_code error_b;
  const auto place_a = std::filesystem::weakly_canonical(resolve_target(a).path, error_a);
  const auto place_b = std::filesystem::weakly_canonical(resolve_target(b).path, error_b);
  return !error_a && !error_b && place_a == place_b;
}

}  // namespace bombsight
