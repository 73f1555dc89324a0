#include "expr/evaluate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace bombsight {
namespace {

// Evaluates `text` from the very end of a heap block of exactly its size, so that the sanitizer
// build reports any read past the terminating NUL.
int evaluate_at_block_end(std::string_view text, std::int32_t& value, Variables& variables) {
  const auto block = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(block.get(), text.data(), text.size());
  block[text.size()] = '\0';
  return evaluate(block.get(), value, variables);
}

struct Case {
  std::string_view text;
  int status;
  std::int32_t value;                                   // checked only with eval_ok
  std::vector<std::pair<char, std::int32_t>> assigned;  // every other variable must stay 0
};

constexpr int ok = eval_ok;
constexpr int syntax = eval_syntax_error;
constexpr int by_zero = eval_division_by_zero;

const Case cases[] = {
    // Grouping: one level from the left, a higher level first, and the language's own rule that
    // an inner chain takes in later operators unless one falls below the outer level.
    {"10-3-2", ok, 5, {}},
    {"100/10/5", ok, 2, {}},
    {"2+3*4", ok, 14, {}},
    {"2*3+4", ok, 10, {}},
    {"2+3*4-5", ok, 9, {}},
    {"2-3*4+5", ok, -15, {}},
    {"10-2*3-1", ok, 5, {}},
    {"1-2*3-4", ok, -1, {}},
    {"1+2*3-4*5+6", ok, -19, {}},
    {"1+2*3<5", ok, 0, {}},
    {"1+2*3*4<5", ok, 1, {}},
    {"1<2+3<4", ok, 0, {}},
    {"3>2>1", ok, 0, {}},
    {"5!=7>=2>=4", ok, 0, {}},
    {"1<2==1", ok, 1, {}},
    {"1+2<4&&3", ok, 1, {}},
    {"2+3*4==14", ok, 1, {}},
    {"2+3*4!=14", ok, 0, {}},
    {"2-3*4+5<1", ok, 2, {}},
    {"1-2*3*4-5", ok, -18, {}},
    {"3+5*2*6||3", ok, 4, {}},
    {"1+2*3*4<5*6&&0", ok, 0, {}},
    {"1||0&&0", ok, 1, {}},
    {"0&&1||1", ok, 1, {}},
    {"2*(3+4)*5", ok, 70, {}},
    // An operator handed back by a continuation is applied, never dropped, and one handed back at
    // exactly a chain's floor is taken by that chain, which goes on at the level that opened it.
    {"8-1*9<4*5||3", ok, 1, {}},
    {"2+1+2*2<0*3||3", ok, 1, {}},
    {"9<5-9*8<4", ok, 0, {}},
    {"0&&0+3*3<0||2", ok, 0, {}},
    {"8-1*9<4*5||", syntax, 0, {}},
    {"(8-1*9<4*5||)", syntax, 0, {}},

    // Prefix operators.
    {"-3*2", ok, -6, {}},
    {"!0+1", ok, 2, {}},
    {"!-1", ok, 0, {}},
    {"--3", ok, 3, {}},
    {"3--3", ok, 6, {}},
    {"+-3", ok, -3, {}},

    // 32-bit arithmetic wraps and never traps.
    {"-7/2", ok, -3, {}},
    {"-7%2", ok, -1, {}},
    {"7%-2", ok, 1, {}},
    {"2147483647+1", ok, -2147483648, {}},
    {"65536*65536", ok, 0, {}},
    {"-2147483648/-1", ok, -2147483648, {}},
    {"-2147483648%-1", ok, 0, {}},
    {"--2147483648", ok, -2147483648, {}},
    {"0-2147483647-2", ok, 2147483647, {}},

    // Literals.
    {"2147483648", ok, -2147483648, {}},
    {"4294967295", ok, -1, {}},
    {"4294967296", ok, 2147483647, {}},
    {"007", ok, 7, {}},
    {"00000000000000000000007", ok, 7, {}},
    {"00000000004294967295", ok, -1, {}},
    {"18446744073709551616", ok, 2147483647, {}},
    {"99999999999999999999999", ok, 2147483647, {}},

    // White space is exactly 9 to 13 and blank.
    {" 3 ", ok, 3, {}},
    {"3\n", ok, 3, {}},
    {"\t-\t3", ok, -3, {}},
    {"\v\f\r3", ok, 3, {}},

    // Variables and assignment.
    {"x", ok, 0, {}},
    {"a=3", ok, 3, {{'A', 3}}},
    {"a = 4", ok, 4, {{'A', 4}}},
    {"Z=9", ok, 9, {{'Z', 9}}},
    {"a==3", ok, 0, {}},
    {"a=b=4", ok, 4, {{'A', 4}, {'B', 4}}},
    {"1+a=3", ok, 4, {{'A', 3}}},
    {"(a=3)+1", ok, 4, {{'A', 3}}},
    {"-a=2", ok, -2, {{'A', 2}}},
    {"0&&(b=5)", ok, 0, {{'B', 5}}},

    // Division by zero; the evaluation and its assignments go on.
    {"5/0", by_zero, 0, {}},
    {"7%0", by_zero, 0, {}},
    {"0&&1/0", by_zero, 0, {}},
    {"a=5/0", by_zero, 0, {}},
    {"5/0+(a=7)", by_zero, 0, {{'A', 7}}},
    {"5/0)", syntax, 0, {}},

    // Syntax errors.
    {"", syntax, 0, {}},
    {"   ", syntax, 0, {}},
    {"1+", syntax, 0, {}},
    {"1+*2", syntax, 0, {}},
    {"()", syntax, 0, {}},
    {"3)", syntax, 0, {}},
    {"3 3", syntax, 0, {}},
    {"3^2", syntax, 0, {}},
    {"1^5/0", syntax, 0, {}},  // binds like take_right: applied after the division
    {"2a", syntax, 0, {}},
    {"ab", syntax, 0, {}},
    {"1,2", syntax, 0, {}},
    {"1;2", syntax, 0, {}},
    {"1&2", syntax, 0, {}},
    {"1 & 2", syntax, 0, {}},
    {"1 | 2", syntax, 0, {}},
    {"1|2", syntax, 0, {}},
    {"5 = 2", syntax, 0, {}},
    {"1 < = 2", syntax, 0, {}},
    {"2+3*4==", syntax, 0, {}},
    {"a= =3", syntax, 0, {}},
    {"1\xff"
     "2",
     syntax,
     0,
     {}},
    // Control bytes 1 to 6 share their values with internal operator codes but are no operators.
    {"1\x01 2", syntax, 0, {}},
    {"0\x02 0", syntax, 0, {}},
    {"2\x04 3", syntax, 0, {}},
    {"3\x05", syntax, 0, {}},
    {"1\x06 2", syntax, 0, {}},
    // Texts that end where the parser looks one character ahead.
    {"(3", syntax, 0, {}},
    {"(1+2", syntax, 0, {}},
    {"(", syntax, 0, {}},
    {"-", syntax, 0, {}},
    {"a=", syntax, 0, {}},
    {"a =", syntax, 0, {}},
    {"1&", syntax, 0, {}},
    {"1|", syntax, 0, {}},
    {"1!", syntax, 0, {}},
    {"1=", syntax, 0, {}},
    {"5 =", syntax, 0, {}},
    {"1<", syntax, 0, {}},
};

TEST(Evaluate, GivesStatusValueAndVariablesOfEachText) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    Variables variables{};
    std::int32_t value = 0;
    EXPECT_EQ(evaluate_at_block_end(c.text, value, variables), c.status);
    if (c.status == eval_ok) {
      EXPECT_EQ(value, c.value);
    }
    std::array<std::int32_t, 26> expected{};
    for (const auto& [letter, assigned] : c.assigned) expected[letter - 'A'] = assigned;
    EXPECT_EQ(variables, expected);
  }
}

TEST(Evaluate, SharesVariablesBetweenTexts) {
  const std::pair<std::string_view, std::int32_t> sequence[] = {
      {"a=3", 3}, {"b=a/2", 1}, {"a==3", 1},  {"A*10", 30},
      {"c=2", 2}, {"c<100", 1}, {"c=c+2", 4}, {"c", 4},
  };
  Variables variables{};
  for (const auto& [text, expected] : sequence) {
    SCOPED_TRACE(testing::Message() << "text \"" << text << "\"");
    std::int32_t value = 0;
    ASSERT_EQ(evaluate_at_block_end(text, value, variables), eval_ok);
    EXPECT_EQ(value, expected);
  }
}

}  // namespace
}  // namespace bombsight
