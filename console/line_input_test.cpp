#include "console/line_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace bombsight {
namespace {

// Reads `input` line by line through a buffer of `size` bytes, as the console would.
std::vector<std::string> read_all(const std::string& input, std::size_t size) {
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  std::vector<std::string> lines;
  std::vector<char> buffer(size, 'x');
  while (read_line(in, buffer)) lines.emplace_back(buffer.data());
  std::fclose(in);
  return lines;
}

TEST(ReadLine, SplitsLinesAsTheConsoleDoes) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t size;
    std::vector<std::string> lines;
  } cases[] = {
      {"keeps the line feed", "12\n\n34\n", 128, {"12\n", "\n", "34\n"}},
      {"last line without line feed", "12\n34", 128, {"12\n", "34"}},
      {"drops a carriage return before a line feed", "a\r\nb\r\n", 128, {"a\n", "b\n"}},
      {"keeps a lone carriage return", "a\rb\n", 128, {"a\rb\n"}},
      {"keeps a carriage return at end of input", "a\r", 128, {"a\r"}},
      {"leaves the rest of a long line for the next read",
       "continuing\n",
       10,
       {"continuin", "g\n"}},
      {"line feed that just fits", "continue\n", 10, {"continue\n"}},
      {"line feed that does not fit", "123456789\n", 10, {"123456789", "\n"}},
      {"carriage return before a line feed that does not fit", "12345678\r\n", 10, {"12345678\n"}},
      {"nothing at end of input", "", 128, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_all(c.input, c.size), c.lines) << c.name;
  }
}

TEST(ReadLine, LeavesTheBufferAloneAtEndOfInput) {
  std::FILE* in = std::tmpfile();
  std::array<char, 4> buffer = {'a', 'b', '\0', '\0'};
  EXPECT_FALSE(read_line(in, buffer));
  EXPECT_STREQ(buffer.data(), "ab");
  std::fclose(in);
}

}  // namespace
}  // namespace bombsight
