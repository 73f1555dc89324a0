/*
 * Checks how read_line cuts input into lines, and how it treats carriage returns, a full buffer,
 * the end of input and a byte-order mark. The table tests pass rows of input, buffer size and
 * expected lines to a helper, which writes each input to a temporary file and reads it until
 * read_line returns false. A flag handed down with the rows decides whether the first read looks
 * for a mark. A UTF-16 mark ends the read with an exception, so its test calls the reading helper
 * directly.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/run_end.h"

namespace bombsight {
namespace {

// Reads `input` line by line through a buffer of `size` bytes, as the console would; as standard
// input, whose start is looked at, or not.
std::vector<std::string> read_all(const std::string& input, std::size_t size,
                                  bool looked_at = false) {
  // Owned by a smart pointer, so that the file is closed even when read_line throws at a UTF-16
  // mark.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::tmpfile(), std::fclose);
  std::fwrite(input.data(), 1, input.size(), in.get());
  // A stream just written to must be repositioned before it may be read.
  std::rewind(in.get());
  std::vector<std::string> lines;
  // Filled with 'x' rather than zeros, so that a missing terminator shows as stray characters.
  std::vector<char> buffer(size, 'x');
  // Only the first read may look for a mark; `first` is false from the second on.
  for (bool first = looked_at; read_line(in.get(), buffer, first); first = false) {
    lines.emplace_back(buffer.data());
  }
  return lines;
}

// What reading `input` through a buffer of `size` bytes gives.
struct Lines {
  const char* name;
  std::string input;
  // Counts the terminating NUL: 10 leaves room for nine characters, so "continuing\n" comes back
  // as "continuin" and "g\n".
  std::size_t size;
  std::vector<std::string> lines;
};

void expect_lines(std::span<const Lines> cases, bool looked_at) {
  for (const Lines& c : cases) {
    EXPECT_EQ(read_all(c.input, c.size, looked_at), c.lines) << c.name;
  }
}

TEST(ReadLine, SplitsLinesAsTheConsoleDoes) {
  // A carriage return and its line feed take one place in the buffer: after "12345678" the pair
  // fills the ninth and last, so the line stays whole.
  const Lines cases[] = {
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
  expect_lines(cases, false);
}

// A text file as some Windows editors write it begins with a byte-order mark.
TEST(ReadLine, LooksAtTheStartOfTheInput) {
  // Bytes that may yet become a mark are already in the buffer, so EF BB followed by '3' comes
  // back complete. The literals are split because a hex escape would swallow the digits or the 'c'
  // after it.
  const Lines cases[] = {
      {"skips a UTF-8 mark",
       "\xEF\xBB\xBF"
       "12\n34\n",
       128,
       {"12\n", "34\n"}},
      {"skips a mark before an empty line", "\xEF\xBB\xBF\n5\n", 128, {"\n", "5\n"}},
      {"a mark alone is no line", "\xEF\xBB\xBF", 128, {}},
      {"the whole buffer is left after the mark",
       "\xEF\xBB\xBF"
       "continuing\n",
       10,
       {"continuin", "g\n"}},
      {"keeps the start of a mark",
       "\xEF\xBB"
       "3\n",
       128,
       {"\xEF\xBB"
        "3\n"}},
      {"keeps a lone first byte of a mark", "\xEF", 128, {"\xEF"}},
      {"keeps a byte that only some marks begin with", "\xFE\n", 128, {"\xFE\n"}},
      {"keeps a mark after the first byte", "1\xEF\xBB\xBF\n", 128, {"1\xEF\xBB\xBF\n"}},
      {"keeps a mark on a later line", "\n\xEF\xBB\xBF\n", 128, {"\n", "\xEF\xBB\xBF\n"}},
      {"keeps a second mark", "\xEF\xBB\xBF\xEF\xBB\xBF\n", 128, {"\xEF\xBB\xBF\n"}},
  };
  expect_lines(cases, true);
}

TEST(ReadLine, StopsTheRunAtAUtf16Mark) {
  // The length is given because the text holds NULs, at which a plain conversion to std::string
  // would stop.
  for (const std::string& input : {std::string("\xFF\xFE"
                                               "8\0\n\0",
                                               6),
                                   std::string("\xFE\xFF\0"
                                               "8\0\n",
                                               6)}) {
    try {
      read_all(input, 128, true);
      ADD_FAILURE() << "read on";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.outcome.end, RunEnd::utf16_input);
    }
  }
  // Only at the start of the input.
  EXPECT_EQ(read_all("\n\xFF\xFE\n", 128, true), (std::vector<std::string>{"\n", "\xFF\xFE\n"}));
  EXPECT_EQ(read_all("\xFF\xFE\n", 128, false), (std::vector<std::string>{"\xFF\xFE\n"}));
}

TEST(ReadLine, LeavesTheBufferAloneAtEndOfInput) {
  std::FILE* in = std::tmpfile();
  std::array<char, 4> buffer = {'a', 'b', '\0', '\0'};
  // With nothing read, read_line returns before it writes the terminator, so "ab" must survive.
  EXPECT_FALSE(read_line(in, buffer));
  EXPECT_STREQ(buffer.data(), "ab");
  std::fclose(in);
}

}  // namespace
}  // namespace bombsight
