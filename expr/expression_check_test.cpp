#include "expr/expression_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "expr/compiled_expression.h"
#include "expr/evaluate.h"

namespace bombsight {
namespace {

using Reason = ExpressionFault::Reason;

struct Case {
  const char* text;
  Reason reason;
  std::size_t place;
};

// Each text's first fault, where the player has to look: the leftmost of its syntax errors,
// wherever the walk meets them, and only then a division by a constant 0.
constexpr Case cases[] = {
    {"3", Reason::none, 0},
    {"3\n", Reason::none, 0},
    {"a/b", Reason::none, 0},
    {"a=1", Reason::none, 0},
    {"1+2*3*4<5*6&&0", Reason::none, 0},
    {"8-1*9<4*5||3", Reason::none, 0},
    {"", Reason::operand_expected, 0},
    {"   ", Reason::operand_expected, 3},
    {"\n", Reason::operand_expected, 1},
    {"1+", Reason::operand_expected, 2},
    {"c=c+\n", Reason::operand_expected, 5},
    {"1+*2", Reason::operand_expected, 2},
    {"()", Reason::operand_expected, 1},
    {"a=", Reason::operand_expected, 2},
    {"a= =3", Reason::operand_expected, 3},
    {"1 < = 2", Reason::operand_expected, 4},
    {"2+3*4==", Reason::operand_expected, 7},
    {"(3", Reason::closing_expected, 2},
    {"(1+2", Reason::closing_expected, 4},
    {"3)", Reason::unmatched_closing, 1},
    {"5/0)", Reason::unmatched_closing, 3},
    {"3 3", Reason::operator_expected, 2},
    {"3^2", Reason::operator_expected, 1},
    {"2a", Reason::operator_expected, 1},
    {"ab", Reason::operator_expected, 1},
    {"1,2", Reason::operator_expected, 1},
    {"1&2", Reason::operator_expected, 1},
    {"1 | 2", Reason::operator_expected, 2},
    {"5 = 2", Reason::operator_expected, 2},
    {"1&", Reason::operator_expected, 1},
    // Blanks for commas: the second "c" is where an operator had to come, though the walk
    // meets the "<" after it first.
    {"c=1 c<8000 c=c+1\n", Reason::operator_expected, 4},
    {"1/0", Reason::division_by_zero, 1},
    {"7%0", Reason::division_by_zero, 1},
    {"0&&1/0", Reason::division_by_zero, 4},
    {"a/(2-2)", Reason::division_by_zero, 1},
    {"a=5/0", Reason::division_by_zero, 3},
    {"1/0+(2", Reason::closing_expected, 6},
};

TEST(CheckExpression, FindsTheFirstFaultAndItsPlace) {
  for (const Case& c : cases) {
    const ExpressionFault fault = check_expression(c.text);
    EXPECT_EQ(fault.reason, c.reason) << '"' << c.text << '"';
    if (c.reason != Reason::none) {
      EXPECT_EQ(fault.place, c.place) << '"' << c.text << '"';
    }
  }
}

// A fault found is one that every evaluation meets, and no fault found means no evaluation ever
// reports a syntax error: from many starting variables, including those that make a divisor 0.
void expect_agreement(const std::string& text, std::mt19937& random) {
  const ExpressionFault fault = check_expression(text.c_str());
  for (int round = 0; round < 8; ++round) {
    Variables vars{};
    for (std::int32_t& v : vars) v = static_cast<std::int32_t>(random() % 5) - 2;
    std::int32_t value = 0;
    const int status = evaluate(text.c_str(), value, vars);
    if (fault.reason == Reason::none) {
      EXPECT_NE(status, eval_syntax_error) << '"' << text << '"';
    } else {
      EXPECT_NE(status, eval_ok) << '"' << text << '"';
    }
  }
}

TEST(CheckExpression, AgreesWithTheEvaluator) {
  std::mt19937 random(7);
  for (const Case& c : cases) expect_agreement(c.text, random);
  // Texts made of the language's own pieces, so that most of them parse and nest.
  const char* pieces[] = {"a",  "b",  "0", "1", "2", "+", "-", "*",  "/", "%", "==", "<",
                          "&&", "||", "!", "(", ")", "=", " ", "a=", "^", "&", ",",  "\n"};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int p = 0; p < length; ++p) text += pieces[random() % std::size(pieces)];
    expect_agreement(text, random);
  }
}

TEST(CheckExpression, WordsTheFault) {
  const auto words = [](const char* text) { return fault_words(check_expression(text), text); };
  EXPECT_EQ(words("1+"), "a number, a letter or \"(\" is expected");
  EXPECT_EQ(words("3 3"), "an operator such as + or <, or the end, is expected");
  EXPECT_EQ(words("5 = 2"), "\"==\" is expected: \"=\" alone assigns, and only to a letter");
  EXPECT_EQ(words("1&2"), "\"&&\" is expected");
  EXPECT_EQ(words("1|2"), "\"||\" is expected");
  EXPECT_EQ(words("a !b"), "\"!=\" is expected");
  EXPECT_EQ(words("(3"), "\")\" is expected");
  EXPECT_EQ(words("3)"), "\")\" has no \"(\"");
  EXPECT_EQ(words("1/0"), "division by zero");
}

TEST(CheckExpression, TellsTheVariablesAssignedAndRead) {
  const VariablesUsed used = variables_used("c=b+a");
  EXPECT_EQ(used.assigned, 1u << 2);
  EXPECT_EQ(used.read, (1u << 0) | (1u << 1));
  EXPECT_EQ(variables_used("c+1").assigned, 0u);
}

// The search says where its division by zero was, with the values read before it.
TEST(CompiledExpression, SaysWhereItDividedByZero) {
  const CompiledExpression code("b+100/(a-5)+7/b");
  Variables vars{};
  vars[0] = 5;
  vars[1] = 2;
  std::int32_t value = 0;
  CompiledExpression::DivisionByZero division;
  ASSERT_EQ(code.run(value, vars, &division), eval_division_by_zero);
  EXPECT_EQ(division.place, 5u);
  EXPECT_EQ(division.read, 0b11u);
  EXPECT_EQ(division.values[0], 5);
  EXPECT_EQ(division.values[1], 2);
  vars[0] = 1;
  vars[1] = 0;
  ASSERT_EQ(code.run(value, vars, &division), eval_division_by_zero);
  EXPECT_EQ(division.place, 13u);
}

}  // namespace
}  // namespace bombsight
