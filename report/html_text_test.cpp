/*
 * Compares html_text's output with the expected page text byte for byte, in a table where each row
 * is a test of its own. The rows cover the characters that need references, control characters,
 * valid UTF-8 that must pass unchanged, and input that is not UTF-8 or may not stand in a page.
 */
#include "report/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace bombsight {
namespace {

struct HtmlCase {
  const char* name;
  // A std::string can be built with its length, so that a row can hold a NUL in the middle.
  std::string text;
  std::string html;
};

class HtmlText : public testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlText, ReadsAsWritten) { EXPECT_EQ(html_text(GetParam().text), GetParam().html); }

// Malformed input gives one U+FFFD a byte: the surrogate's three bytes give three, and the
// sequence beyond Unicode four. C1 controls and noncharacters decode well, so each gives one
// whatever its length: two bytes for U+0085, three for U+FFFE.
INSTANTIATE_TEST_SUITE_P(
    Answers, HtmlText,
    testing::Values(
        HtmlCase{"Plain", "a=1,a<1000,a=a+1", "a=1,a&lt;1000,a=a+1"}, HtmlCase{"Empty", "", ""},
        HtmlCase{"Comparisons", "a<8000&&b>0", "a&lt;8000&amp;&amp;b&gt;0"},
        HtmlCase{"Script", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        // Quotes would end an attribute value.
        HtmlCase{"Quotes", R"(x" onload="y' z)", "x&quot; onload=&quot;y&#39; z"},
        // A reference typed into an answer is shown as typed, not read as the character.
        HtmlCase{"References", "&lt;&#60;&", "&amp;lt;&amp;#60;&amp;"},
        HtmlCase{"ControlCharacters", std::string("a\tb\r\n\x01\x7F", 7),
                 "a\xE2\x90\x89"
                 "b\xE2\x90\x8D\xE2\x90\x8A\xE2\x90\x81\xE2\x90\xA1"},
        HtmlCase{"NulInTheMiddle", std::string("a\0b", 3),
                 "a\xE2\x90\x80"
                 "b"},
        HtmlCase{"Utf8KeptWhole", "\xC3\xA9t\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x92\xA3",
                 "\xC3\xA9t\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x92\xA3"},
        HtmlCase{"Latin1Byte", "caf\xE9!", "caf\xEF\xBF\xBD!"},
        HtmlCase{"CutShortAtTheEnd", "a\xE2\x86", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        HtmlCase{"OverlongSlash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        HtmlCase{"Surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        HtmlCase{"BeyondUnicode", "\xF4\x90\x80\x80",
                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        HtmlCase{"C1Control", "\xC2\x85", "\xEF\xBF\xBD"},
        HtmlCase{"Noncharacter", "\xEF\xBF\xBE\xEF\xB7\x90", "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bombsight
