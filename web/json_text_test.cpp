#include "web/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace bombsight {
namespace {

TEST(JsonTextTest, EscapesWhatJsonMustAndKeepsValidUtf8) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"a<8000", R"("a<8000")"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"line\n\ttab\r", R"("line\u000a\u0009tab\u000d")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x7f", R"("\u007f")"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xa3",
       "\"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xa3\""},
      // Bytes that are no UTF-8 stand for the characters of their numbers.
      {"\xff", R"("\u00ff")"},
      {"\xc3", R"("\u00c3")"},
      {"\xc0\xaf", R"("\u00c0\u00af")"},                      // overlong
      {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},            // a surrogate
      {"\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(json_text(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace bombsight
