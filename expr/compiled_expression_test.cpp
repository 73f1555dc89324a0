#include "expr/compiled_expression.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "expr/evaluate.h"

namespace bombsight {
namespace {

struct Outcome {
  int status;
  std::int32_t value;
  std::array<std::int32_t, 26> variables;

  friend bool operator==(const Outcome& a, const Outcome& b) {
    // The value means something only with status 0.
    return a.status == b.status && a.variables == b.variables &&
           (a.status != eval_ok || a.value == b.value);
  }
};

Outcome evaluated(const std::string& text, const Variables& start) {
  Outcome outcome{};
  outcome.variables = start;
  outcome.status = evaluate(text.c_str(), outcome.value, outcome.variables);
  return outcome;
}

Outcome run(const CompiledExpression& code, const Variables& start) {
  Outcome outcome{};
  outcome.variables = start;
  outcome.status = code.run(outcome.value, outcome.variables);
  return outcome;
}

// The compiled text must behave as the evaluator on it, from several variable states in a row,
// as the search runs it again and again.
void expect_same_as_evaluator(const std::string& text, std::mt19937& random) {
  const CompiledExpression code(text.c_str());
  for (int round = 0; round < 4; ++round) {
    std::array<std::int32_t, 26> start{};
    for (std::int32_t& v : start) {
      const std::uint32_t kind = random() % 4;
      v = kind == 0   ? 0
          : kind == 1 ? static_cast<std::int32_t>(random() % 7) - 3
                      : static_cast<std::int32_t>(random());
    }
    const Outcome expected = evaluated(text, start);
    EXPECT_EQ(run(code, start), expected) << '"' << text << '"';
  }
}

TEST(CompiledExpression, BehavesAsTheEvaluatorOnTrickyTexts) {
  std::mt19937 random(1);
  const char* texts[] = {
      // Grouping by the language's own rule, hand-backs and their continuations.
      "2-3*4+5",
      "10-2*3-1",
      "1<2+3<4",
      "1+2*3<5",
      "1+2*3*4<5*6&&0",
      "8-1*9<4*5||3",
      "8-1*9<4*5||",
      "(8-1*9<4*5||)",
      "3+5*2*6||3",
      "5!=7>=2>=4",
      // Assignments, shared variables and reads after writes within one text.
      "c=c+2",
      "a=b=4",
      "1+a=3",
      "(a=3)+a",
      "a=a+1,a",
      "-a=2",
      "0&&(b=5)",
      "b=a/2",
      // Errors in every order: the last one met decides, and left-over text comes last.
      "5/0",
      "7%0",
      "a=5/0",
      "5/0+(a=7)",
      "5/0)",
      "1/0^2",
      "2^1/0",
      "2^a/b",
      "a/b^2",
      "3)",
      "()",
      "(3",
      "1+",
      "1 < = 2",
      "a= =3",
      "",
      "   ",
      "1&",
      "1 | 2",
      // Constants folded at compile time must still fail at run time.
      "-2147483648/-1",
      "-2147483648%-1",
      "4294967296",
      "007",
      "!-1",
      "--3",
      "+-3",
      "65536*65536",
      "c<100",
      "c=2,c<100",
      "x\n",
  };
  for (const char* text : texts) expect_same_as_evaluator(text, random);
}

TEST(CompiledExpression, BehavesAsTheEvaluatorOnRandomTexts) {
  // Texts made of the language's own pieces, so that most of them parse and nest.
  const char* pieces[] = {
      "a", "b", "c", "Z",  "0",  "1",  "2",  "7", "100", "2147483648", "+",  "-",
      "*", "/", "%", "==", "!=", ">=", "<=", "<", ">",   "&&",         "||", "!",
      "(", ")", "=", " ",  "\t", "a=", "b=", "^", "&",   "|",          ",",  "\n"};
  std::mt19937 random(2);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 14);
    for (int p = 0; p < length && text.size() < 120; ++p) {
      text += pieces[random() % std::size(pieces)];
    }
    expect_same_as_evaluator(text, random);
  }
}

}  // namespace
}  // namespace bombsight
