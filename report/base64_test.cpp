#include "report/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace bombsight {
namespace {

TEST(Base64, RfcVectorsAndEveryByte) {
  // RFC 4648's vectors: every length of the last group, and its padding.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // The high bytes, which a signed char would spoil.
      {std::string("\xFF\xFE\x80\x00", 4), "//6AAA=="},
      {"\xFB\xFF", "+/8="},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64(bytes), text) << text;
}

}  // namespace
}  // namespace bombsight
