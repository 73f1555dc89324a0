/*
 * Joins the kept texts with commas unless condition and step are both "0", then strips newlines
 * from the end.
 */
#include "text/loop_answer.h"

namespace bombsight {

std::string loop_answer(std::string_view start, std::string_view condition, std::string_view step) {
  std::string answer(start);
  if (condition != "0" || step != "0") {
    answer.append(",").append(condition).append(",").append(step);
  }
  while (answer.ends_with('\n')) answer.pop_back();
  return answer;
}

}  // namespace bombsight
