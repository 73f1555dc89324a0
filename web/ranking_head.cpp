#include "web/ranking_head.h"

#include <algorithm>

namespace bombsight {
namespace {

// A field of a ranking row: a number and its blank in six characters.
std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

}  // namespace

std::string ranking_head(int generator_count) {
  std::string names = padded("#1", 6);
  std::string columns = padded("step", 6);
  for (int n = 2; n <= generator_count; ++n) {
    names += '#';
    names += padded(std::to_string(n), 11);
    columns += padded("off", 6) + padded("step", 6);
  }
  names.erase(names.find_last_not_of(' ') + 1);
  return names + "\n" + columns + " -> ratio\n";
}

}  // namespace bombsight
