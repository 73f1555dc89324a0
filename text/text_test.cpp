/*
 * Checks number, duration, loop and UTF-8 texts against tables of inputs with their expected
 * results. The checks in the loops are EXPECTs, so one failing row does not keep the later ones
 * from running. Many rows sit at an edge, where a rounding, a digit group or a byte range tips
 * over, so a change of wording or rounding in the code has to be made here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/durations.h"
#include "text/loop_answer.h"
#include "text/numbers.h"
#include "text/utf8.h"

namespace bombsight {
namespace {

// The lowest std::int64_t has no positive counterpart, so code that negated it before grouping its
// digits would overflow.
TEST(Text, ThousandsSetApart) {
  const std::pair<std::int64_t, std::string> signed_cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {20000, "20,000"},
      {589182, "589,182"},
      {-1234, "-1,234"},
      {-123, "-123"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : signed_cases) EXPECT_EQ(with_thousands(value), text);
  // The top std::uint64_t value would come out negative if it passed through the signed form.
  const std::pair<std::uint64_t, std::string> unsigned_cases[] = {
      {0, "0"},
      {7, "7"},
      {65536, "65,536"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {18446744073709551615u, "18,446,744,073,709,551,615"},
  };
  for (const auto& [value, text] : unsigned_cases) EXPECT_EQ(with_thousands(value), text);
}

TEST(Text, WholeNumbersReadWholeOrNotAtAll) {
  // std::from_chars takes no leading blank or plus sign, "2x" leaves a character unread, and the
  // last row is beyond the range of int.
  const std::pair<std::string_view, std::optional<int>> cases[] = {
      {"0", 0},
      {"1024", 1024},
      {"-2", -2},
      {"", std::nullopt},
      {"2x", std::nullopt},
      {" 2", std::nullopt},
      {"+2", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(whole_number<int>(text), value) << text;
  // A minus sign is refused for an unsigned type, not wrapped round to 4294967295.
  EXPECT_EQ(whole_number<std::uint32_t>("-1"), std::nullopt);
  EXPECT_EQ(whole_number<std::uint64_t>("18446744073709551615"), 18446744073709551615u);
}

// Each unit changes where its rounding would show the next one's digits.
TEST(Text, DurationsRoundWithinTheirUnit) {
  // 9.996 would read 10.00 at two decimals, so it moves on to one; 59.96 would read 60.0, so it
  // becomes a minute. Negative and NaN inputs read as zero.
  const std::pair<double, std::string> cases[] = {
      {0.0, "0.00 s"},         {0.049, "0.05 s"},       {9.994, "9.99 s"},
      {9.996, "10.0 s"},       {59.94, "59.9 s"},       {59.96, "1 min 00 s"},
      {425.2, "7 min 05 s"},   {3599.4, "59 min 59 s"}, {3599.6, "1 h 00 min"},
      {10920.0, "3 h 02 min"}, {-1.0, "0.00 s"},        {std::nan(""), "0.00 s"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(duration_text(seconds), text) << seconds;
}

TEST(Text, RoughDurationsAtAGlance) {
  // Seconds go up to the next whole one, so 0.2 gives 1 s and 59.2 already a minute, while 3571 s
  // is 59.52 min and rounds to the hour. The huge and the infinite row share one text, so the
  // result must have a ceiling.
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0 s"},
      {0.2, "1 s"},
      {42, "42 s"},
      {59.0, "59 s"},
      // From a minute on, in whole minutes, to the nearest.
      {59.2, "1 min"},
      {89, "1 min"},
      {90, "2 min"},
      {7 * 60 + 20, "7 min"},
      {3569, "59 min"},
      // From an hour on, hours and minutes; a minute that rounds up to the hour makes it.
      {3571, "1 h"},
      {2 * 3600 + 5 * 60, "2 h 5 min"},
      {23 * 3600 + 59 * 60, "23 h 59 min"},
      // From a day on, days and hours.
      {86399, "1 day"},
      {3 * 86400 + 4 * 3600 + 1000, "3 days 4 h"},
      {2 * 86400, "2 days"},
      {4000.0 * 86400, "4,000 days"},
      // What a pace of next to nothing gives.
      {1e300, "370,370,370 days 9 h"},
      {std::numeric_limits<double>::infinity(), "370,370,370 days 9 h"},
      {std::nan(""), "0 s"},
      {-5, "0 s"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(rough_duration_text(seconds), text) << seconds;
  }
}

TEST(Text, Utf8ReadsOnlyWellFormedCharacters) {
  // A refused text must give code 0 along with length 0. The x after the two-byte character shows
  // that reading stops after one character.
  const struct {
    std::string_view text;
    std::uint32_t code;
    std::size_t length;
  } cases[] = {
      {"a", 'a', 1},
      {"\xC3\xA9x", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x92\xA3", 0x1F4A3, 4},
      {"", 0, 0},
      {"\x80", 0, 0},              // a continuation byte alone
      {"\xC0\xAF", 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0},      // overlong
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xE2\x82", 0, 0},          // cut short
      {"\xC3\x28", 0, 0},          // not continued
  };
  for (const auto& c : cases) {
    const Utf8Char read = decode_utf8(c.text);
    EXPECT_EQ(read.length, c.length) << c.text;
    EXPECT_EQ(read.code, c.code) << c.text;
    if (read.length > 0) {
      std::string again;
      // Writing the code back must give the very bytes read, which ties append_utf8() to
      // decode_utf8().
      append_utf8(again, read.code);
      EXPECT_EQ(again, c.text.substr(0, read.length));
    }
  }
}

TEST(Text, LoopAnswersAsTyped) {
  // One part other than "0" is enough for the loop form, as the row with condition "0" and step
  // "1" shows.
  const struct {
    std::string_view start, condition, step, answer;
  } cases[] = {
      {"3044\n", "0", "0", "3044"},
      {"a=1", "a<8000", "a=a+1\n", "a=1,a<8000,a=a+1"},
      {"a", "0", "1\n", "a,0,1"},
      {"0", "0", "0", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(loop_answer(c.start, c.condition, c.step), c.answer) << c.answer;
  }
}

}  // namespace
}  // namespace bombsight
