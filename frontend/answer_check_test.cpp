#include "frontend/answer_check.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace bombsight {
namespace {

TEST(CheckAnswer, PlacesTheFirstFaultInTheWholeAnswer) {
  struct Case {
    const char* answer;
    int pieces;
    int faulty;
    std::size_t place;
  } cases[] = {
      {"3044\n", 1, -1, 0},
      {"c=1,c<8000,c=c+1\n", 3, -1, 0},
      {"c=1 c<8000 c=c+1\n", 1, 0, 4},
      // The step's missing operand stands at the answer's end, not past its line end.
      {"c=1,c<8000,c=c+\n", 3, 2, 15},
      {"c=1;;c<<8000;c=c+1", 3, 1, 7},
      {"(1,c<8000,c=c+1\n", 3, 0, 2},
      // A bad shape is Bad format's to say: its expressions are not looked at.
      {"1+,2\n", 2, -1, 0},
  };
  for (const Case& c : cases) {
    const AnswerCheck check = check_answer(c.answer);
    EXPECT_EQ(check.pieces, c.pieces) << c.answer;
    EXPECT_EQ(check.faulty, c.faulty) << c.answer;
    if (c.faulty >= 0) {
      EXPECT_EQ(check.place, c.place) << c.answer;
    }
  }
}

}  // namespace
}  // namespace bombsight
