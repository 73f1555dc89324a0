/*
 * Tells whether two names lead to one place by the strongest evidence at hand: the file's
 * identity, else the folder's with the last name, else the full path.
 */
#include "files/file_identity.h"

#include "files/file_identity_platform.h"
#include "files/file_target.h"

namespace bombsight {

FilePlace place_of(const std::string& name) {
  FilePlace place;
  place.file = identity_of(name);
  // Where the links end: the place a new file of this name would take.
  const FileTarget target = resolve_target(name);
  const FolderAndName split = folder_and_name(target.path.empty() ? name : target.path);
  place.folder = identity_of(split.folder);
  place.name = split.name;
  place.path = split.full;
  return place;
}

bool same_place(const FilePlace& a, const FilePlace& b) {
  // An empty optional differs from a filled one, so an existing file never equals a place without
  // one.
  if (a.file || b.file) return a.file == b.file;
  if (a.folder || b.folder) return a.folder == b.folder && same_name(a.name, b.name);
  return same_name(a.path, b.path);
}

bool same_place(const std::string& a, const std::string& b) {
  return same_place(place_of(a), place_of(b));
}

}  // namespace bombsight
