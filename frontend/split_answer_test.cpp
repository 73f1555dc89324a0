/*
 * Checks how a generator answer is cut into texts, by comparing both the number found and the
 * stored characters, blanks and line feeds included. One table covers the separators, and a
 * separate test covers the longest line.
 */
#include "frontend/split_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bombsight {
namespace {

TEST(SplitAnswer, SplitsAtRunsOfCommasAndSemicolons) {
  struct Case {
    const char* answer;
    std::vector<std::string> texts;
  } cases[] = {
      {"3\n", {"3\n"}},
      {"b=a/2\n", {"b=a/2\n"}},
      {"c=2,c<100,c=c+2\n", {"c=2", "c<100", "c=c+2\n"}},
      {"c=2;c<100;c=c+2\n", {"c=2", "c<100", "c=c+2\n"}},
      {" 7 \n", {" 7 \n"}},
      {"1,2\n", {"1", "2\n"}},
      {",5\n", {}},
      {";5\n", {}},
      {"1,,2\n", {"1", "2\n"}},
      {"1,;,2", {"1", "2"}},
      {"a,b,c,d\n", {"a", "b", "c"}},
      {"1,2,\n", {"1", "2", "\n"}},
      {"1,2,", {"1", "2"}},
      {"1;;", {"1"}},
      {" , ", {" ", " "}},
  };
  for (const auto& c : cases) {
    ExpressionText a{}, b{}, d{};
    int count = split_answer(c.answer, {&a, &b, &d});
    std::vector<std::string> texts;
    for (const ExpressionText* text : {&a, &b, &d}) {
      // Only the first `count` fields are collected, so a wrong count shows up as a missing or an
      // extra empty text.
      if (static_cast<int>(texts.size()) < count) texts.emplace_back(text->data());
    }
    EXPECT_EQ(texts, c.texts) << c.answer;
  }
}

TEST(SplitAnswer, TakesAWholeLineOf127Characters) {
  // With the NUL, 126 digits and the line feed fill 128 bytes; a field one byte shorter would lose
  // the line feed.
  std::string answer(126, '1');
  answer += '\n';
  ExpressionText a{}, b{}, c{};
  ASSERT_EQ(split_answer(answer.c_str(), {&a, &b, &c}), 1);
  EXPECT_EQ(std::string(a.data()), answer);
}

}  // namespace
}  // namespace bombsight
