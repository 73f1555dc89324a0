/*
 * Tests that saved searches read back equal, and that cut, changed or impossible files are refused
 * with the exact message and line. States built in memory go through write_state() and back, while
 * files that no search would write are put together by hand. For those, checksummed() and StateLog
 * compute a matching checksum, so that the reader gets past it to the check being tested. The log
 * tests then cover what sets version 3 apart: a save cut short falls back to the record before,
 * but damage refuses the whole file. The last test covers the quoting that answers rely on.
 */
#include "state/read_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "search/slice.h"
#include "state/checksum.h"
#include "state/quoted_text.h"
#include "state/write_state.h"

namespace bombsight {
namespace {

// A search of two generators stopped along the way, with answers that hold what quoting must
// carry: line ends, quotes, backslashes, tabs and bytes outside ASCII.
SearchState running_search() {
  SearchState state;
  state.answers = {"\n", "55440\r\n", "a=1,a<4000,a=a+1\n", "b=\"\\\t\x01\xff\n", "c\n", "\n"};
  // One more than the index of the last row of the best below, 123456789011, which is thus the
  // highest index that counts as tried.
  state.candidates = 123456789012ull;
  state.milliseconds = 987654321;
  SavedPoint point;
  // The ends of the 32-bit range, to show that no variable loses its sign or its last digit on the
  // way through text.
  point.variables[0] = std::numeric_limits<std::int32_t>::min();
  point.variables[25] = std::numeric_limits<std::int32_t>::max();
  point.variables[2] = -7;
  point.pairs = {{0, 3044}, {-100, 2147483647}};
  state.point = point;
  // Scores beyond 32 bits, equal scores in order of arrival.
  state.best = {{std::int64_t{1} << 40, 5, {{0, 1}, {2, 3}}},
                {700, 9, {{0, 4}, {5, 6}}},
                {700, 11, {{0, 7}, {-8, 9}}},
                {1, 123456789011ull, {{0, 10}, {11, 12}}}};
  return state;
}

// The smallest finished search: its single candidate has index 0, and it has no point, since a
// complete search has nowhere to go on from.
SearchState complete_search() {
  SearchState state;
  state.answers = {"\n", "\n", "3044\n", "\n"};
  state.complete = true;
  state.candidates = 1;
  state.milliseconds = 3;
  state.best = {{589182, 0, {{0, 3044}}}};
  return state;
}

// Slice 2 of 3 of the running search, as another bombsight dealt it out, in blocks of 4.
SearchState running_slice() {
  SearchState state = running_search();
  // In blocks of 4, the arrivals 4, 5 and 17 fall in blocks 1, 1 and 4, counting from 0. They must
  // all belong to slice 2 of 3, or the reader refuses them as arrivals of another slice.
  state.slice = SavedSlice{Slice{2, 3}, 4};
  state.best = {{std::int64_t{1} << 40, 5, {{0, 1}, {2, 3}}}, {700, 17, {{0, 4}, {5, 6}}}};
  // Arrivals go by rising index, whatever their scores; the best above goes by falling score.
  state.arrivals = {{700, 4, {{0, 4}, {5, 6}}},
                    {std::int64_t{1} << 40, 5, {{0, 1}, {2, 3}}},
                    {700, 17, {{0, 4}, {5, 6}}}};
  return state;
}

TEST(StateText, ReadsBackWhatWasWritten) {
  SearchState twenty = running_search();
  twenty.best.clear();
  // Twenty rows are the most the reader takes. Their scores are equal, so the rising index alone
  // puts them in order, and each has two pairs to match the two generators of the point kept from
  // running_search().
  for (std::uint64_t r = 0; r < 20; ++r) twenty.best.push_back({1000, r, {{0, 1}, {2, 3}}});
  SearchState not_started;  // the dialog read nothing at all, and no candidate was tried yet
  SearchState empty_slice;  // a slice whose share held no candidate
  empty_slice.slice = SavedSlice{Slice{7, 7}, 64};
  empty_slice.complete = true;
  for (const SearchState& state :
       {running_search(), complete_search(), twenty, not_started, running_slice(), empty_slice}) {
    const ReadState read = read_state(write_state(state));
    ASSERT_TRUE(read.state) << read.error;
    EXPECT_EQ(*read.state, state);
  }
  // A slice's state as the bombsights before the log wrote it.
  const ReadState read = read_state(write_state_version_2(running_slice()));
  ASSERT_TRUE(read.state) << read.error;
  EXPECT_EQ(*read.state, running_slice());
}

TEST(StateText, IsPlainAsciiLinesEndingInLineFeeds) {
  const std::string text = write_state(running_search());
  // A byte of 0x80 or more fails whether char is signed or not: it is either negative, and so
  // below 0x20, or above 0x7f.
  for (const char c : text) {
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
  }
  EXPECT_TRUE(text.starts_with("bombsight state\nversion 1\n"));
  // Only a slice needs what older programs cannot read.
  EXPECT_TRUE(write_state(running_slice()).starts_with("bombsight state\nversion 3\n"));
  // The fourth answer as it stands in the file: the quote, the backslash and the tab take two
  // characters each, the bytes 0x01 and 0xff four each, and the line feed becomes \n, so the
  // answer stays on one line.
  EXPECT_NE(text.find("\nanswer \"b=\\\"\\\\\\t\\x01\\xff\\n\"\n"), std::string::npos) << text;
}

// Even the prefix that lacks just the final line feed is refused, because a whole state has to end
// in one. This holds for version 1; a log cut in a later save still reads, as ThreeSaves shows.
TEST(StateText, RefusesEveryPrefix) {
  const std::string text = write_state(running_search());
  for (std::size_t length = 0; length < text.size(); ++length) {
    const ReadState read = read_state(std::string_view(text).substr(0, length));
    EXPECT_FALSE(read.state) << length;
    EXPECT_FALSE(read.error.empty()) << length;
  }
}

// Some changes do more than upset the checksum. Bit 1 of the version digit turns '1' into '3' and
// back, so each format is also read by the other's reader. Bit 5 turns a hex digit 'a' of the
// checksum into 'A', the same number in another spelling, which must be refused as well.
TEST(StateText, RefusesEveryChangeOfOneBit) {
  for (const std::string& text : {write_state(running_search()), write_state(running_slice())}) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      for (int bit = 0; bit < 8; ++bit) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
        const ReadState read = read_state(changed);
        EXPECT_FALSE(read.state) << "byte " << at << ", bit " << bit;
        EXPECT_FALSE(read.error.empty());
      }
    }
  }
}

// The lines between the version and the checksum, with both put around them: a file that is
// whole and unchanged, whatever it says.
std::string checksummed(const std::string& body, int version = 1) {
  const std::string text = "bombsight state\nversion " + std::to_string(version) + "\n" + body;
  // Room to spare: the word and its space take 9 characters, the zero-padded number 8, the line
  // feed and the closing NUL one each, 19 in all.
  char checksum[32];
  std::snprintf(checksum, sizeof checksum, "checksum %08" PRIx32 "\n", crc32(text));
  return text + checksum;
}

// `text` with its byte at `at` (from the end if negative) replaced.
std::string with_byte(std::string text, int at, char byte) {
  // Position -1 is the last byte, so -3 in a sealed file is the seventh of the eight checksum
  // digits. Position 30 is in the first line of the body, which starts at 26 after the title's 16
  // bytes and the version's 10: there it turns "search" into "searah".
  text[at < 0 ? text.size() - static_cast<std::size_t>(-at) : static_cast<std::size_t>(at)] = byte;
  return text;
}

TEST(StateText, SaysWhatIsWrong) {
  const std::string running = "search running\ncandidates 5\nmilliseconds 1\n";
  const std::string variables =
      "variables a=0 b=0 c=0 d=0 e=0 f=0 g=0 h=0 i=0 j=0 k=0 l=0 m=0 n=0 o=0 p=0 q=0 r=0 s=0 "
      "t=0 u=0 v=0 w=0 x=0 y=0 z=0\n";
  // Two pairs make a search of two generators, so a row that has only "pairs 0 1" does not fit it.
  const std::string point = variables + "pairs 0 1 2 3\n";
  const std::string complete = "search complete\ncandidates 5\nmilliseconds 1\n";
  const std::string long_answer = "answer \"" + std::string(128, 'a') + "\"\n";
  // The cases without checksummed() must fail before the checksum is compared; the others carry
  // one that matches, apart from the two that with_byte() then changes. The case of another slice
  // asks in_slice() where candidate 1 belongs and names the other half, so it holds however the
  // blocks are dealt out.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "is empty, not a bombsight state"},
      {"bombsight state", "is truncated"},
      {"#!/bin/sh\necho hello\n", "is not a bombsight state"},
      {"bombsight state\nversion 1\nsearch running\n", "is truncated"},
      {checksummed(complete, 4),
       "was saved by a newer bombsight (state version 4; this one reads versions up to 3)"},
      {checksummed(complete, 0), "is corrupted (line 2: no version)"},
      {"bombsight state\nversion x\n", "is corrupted (line 2: no version)"},
      {with_byte(checksummed(complete), -3, 'X'), "is corrupted (line 6: a damaged checksum)"},
      {with_byte(checksummed(complete), 30, 'a'),
       "is corrupted (its checksum does not match what it holds)"},
      {checksummed("answer \"\\q\"\n" + complete), "is corrupted (line 3: a damaged answer)"},
      {checksummed("answer \"\\x41\"\n" + complete), "is corrupted (line 3: a damaged answer)"},
      {checksummed("answer \"\\x00\"\n" + complete), "is corrupted (line 3: a damaged answer)"},
      {checksummed(long_answer + complete), "is corrupted (line 3: a damaged answer)"},
      {checksummed("answer\n" + complete), "is corrupted (line 3: a damaged answer)"},
      {checksummed("search paused\n"),
       "is corrupted (line 3: 'search running' or 'search complete' expected)"},
      {checksummed("search running\ncandidates -1\nmilliseconds 1\n"),
       "is corrupted (line 4: the number of candidates expected)"},
      {checksummed(running), "is corrupted (line 6: the 26 variables expected)"},
      {checksummed(running + variables + "pairs 0 1 2\n"),
       "is corrupted (line 7: the generators' pairs expected)"},
      {checksummed(running + variables + "pairs 0 1 2 99999999999\n"),
       "is corrupted (line 7: the generators' pairs expected)"},
      {checksummed(complete + variables), "is corrupted (line 6: an unknown line)"},
      {checksummed(running + point + "best score 0 index 1 pairs 0 1 2 3\n"),
       "is corrupted (line 8: a best with a score of 0 or less)"},
      {checksummed(running + point + "best score 9 index 5 pairs 0 1 2 3\n"),
       "is corrupted (line 8: a best that was never tried)"},
      {checksummed(running + point + "best score 9 index 1 pairs 0 1\n"),
       "is corrupted (line 8: a best with another number of generators)"},
      {checksummed(running + point + "best score 9 index 1 pairs 0 1 2 3\n" +
                   "best score 10 index 2 pairs 0 1 2 3\n"),
       "is corrupted (line 9: the best out of order)"},
      {checksummed(running + point + "best score 9 index 2 pairs 0 1 2 3\n" +
                   "best score 9 index 1 pairs 0 1 2 3\n"),
       "is corrupted (line 9: the best out of order)"},
      {checksummed(running + point + "best score 9 pairs 0 1 2 3\n"),
       "is corrupted (line 8: a damaged row of the best)"},
      {checksummed("slice 0/3 block 64\n" + complete), "is corrupted (line 3: a damaged slice)"},
      {checksummed("slice 4/3 block 64\n" + complete), "is corrupted (line 3: a damaged slice)"},
      {checksummed("slice 1/3 block 0\n" + complete), "is corrupted (line 3: a damaged slice)"},
      {checksummed("slice 1/3\n" + complete), "is corrupted (line 3: a damaged slice)"},
      {checksummed(running + point + "arrival score 9 index 1 pairs 0 1 2 3\n"),
       "is corrupted (line 8: an arrival in a whole search)"},
      {checksummed("slice " + std::string(in_slice(1, Slice{1, 2}) ? "2" : "1") + "/2 block 64\n" +
                   running + point + "arrival score 9 index 1 pairs 0 1 2 3\n"),
       "is corrupted (line 9: an arrival of another slice)"},
      {checksummed("slice 1/2 block 2\n" + running + point +
                   "arrival score 9 index 1 pairs 0 1 2 3\n" +
                   "arrival score 9 index 0 pairs 0 1 2 3\n"),
       "is corrupted (line 10: the arrivals out of order)"},
      {checksummed("slice 1/2 block 2\n" + running + point + "arrival score 9 index 1 pairs 0 1\n"),
       "is corrupted (line 9: an arrival with another number of generators)"},
      {checksummed("slice 1/1 block 2\n" + running + point +
                   "arrival score 9 index 8 pairs 0 1 2 3\n"),
       "is corrupted (line 9: an arrival that was never tried)"},
  };
  for (const Case& c : cases) {
    const ReadState read = read_state(c.text);
    EXPECT_FALSE(read.state) << c.text;
    EXPECT_EQ(read.error, c.error) << c.text;
  }

  std::string more_than_twenty = "search complete\ncandidates 50\nmilliseconds 1\n";
  for (int r = 0; r < 21; ++r) {
    more_than_twenty += "best score 9 index " + std::to_string(r) + " pairs 0 1\n";
  }
  EXPECT_EQ(read_state(checksummed(more_than_twenty)).error,
            "is corrupted (line 26: more than twenty best)");
}

// A kept slice's log: records of arrivals and a checkpoint, each ended by the checksum of the file
// up to it, as its saves add them.
class StateLog {
 public:
  explicit StateLog(const std::string& header_body)
      : text_("bombsight state\nversion 3\n" + header_body) {}
  StateLog& add(const std::string& record) {
    text_ += record;
    return *this;
  }
  // Covers all the text so far, the earlier checksum lines included, just as the reader runs its
  // checksum on over each line it has compared. A record therefore has to be added in full before
  // it is sealed, and sealing depends on everything before it.
  StateLog& seal() {
    char checksum[32];
    std::snprintf(checksum, sizeof checksum, "checksum %08" PRIx32 "\n", crc32(text_));
    text_ += checksum;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The lines of `text`, read a piece at a time as a file's are.
TextLines in_pieces(const std::string& text) {
  // Each call copies out at most `size` bytes and moves `at` on; 0 bytes with the error left empty
  // means the end. The lambda holds `text` by reference, so the string must outlive the TextLines
  // returned.
  return TextLines([&text, at = std::size_t{0}](char* to, std::size_t size, std::string&) mutable {
    const std::size_t n = std::min(size, text.size() - at);
    text.copy(to, n, at);
    at += n;
    return n;
  });
}

// A state read from wherever it is kept, a piece at a time, reads as its text does; a source that
// fails says why.
TEST(StateText, ReadsAPieceAtATime) {
  for (const SearchState& state : {running_search(), running_slice(), complete_search()}) {
    const std::string text = write_state(state);
    TextLines lines = in_pieces(text);
    const ReadState read = read_state(lines);
    ASSERT_TRUE(read.state) << read.error;
    EXPECT_EQ(*read.state, state);
  }
  // Gives no bytes, as an empty file does, but sets the error. The reader has to look at that
  // before it calls the file empty.
  TextLines failing([](char*, std::size_t, std::string& error) {
    error = "Input/output error";
    return std::size_t{0};
  });
  EXPECT_EQ(read_state(failing).error, "cannot be read (Input/output error)");
}

TEST(StateLog, ReadsTheLastRecordWrittenWhole) {
  const std::string slice = "answer \"3\\n\"\nslice 1/1 block 64\n";
  const std::string variables =
      "variables a=0 b=0 c=0 d=0 e=0 f=0 g=0 h=0 i=0 j=0 k=0 l=0 m=0 n=0 o=0 p=0 q=0 r=0 s=0 "
      "t=0 u=0 v=0 w=0 x=0 y=0 z=0\npairs 0 1\n";
  const auto running = [&](int candidates) {
    return "search running\ncandidates " + std::to_string(candidates) + "\nmilliseconds 1\n" +
           variables;
  };
  const std::string first =
      "arrival score 5 index 1 pairs 0 1\n" + running(3) + "best score 5 index 1 pairs 0 1\n";
  const std::string second = "arrival score 7 index 4 pairs 0 2\n" + running(6) +
                             "best score 7 index 4 pairs 0 2\nbest score 5 index 1 pairs 0 1\n";
  const std::string both = StateLog(slice).add(first).seal().add(second).seal().text();
  const struct {
    std::string name;
    std::string text;
    std::uint64_t candidates;  // of the state read, if one is
    std::string error;
  } cases[] = {
      {"two records", both, 6, ""},
      {"the second cut short", both.substr(0, both.size() - 5), 3, ""},
      {"the second without its checksum", StateLog(slice).add(first).seal().add(second).text(), 3,
       ""},
      {"the second torn into garbage",
       StateLog(slice).add(first).seal().text() + std::string(40, '\0'), 3, ""},
      {"only a record cut short", StateLog(slice).add(first).text(), 0, "is truncated"},
      {"a line changed before a record that reads well",
       with_byte(both, static_cast<int>(both.find("score 5")) + 6, '6'), 0,
       "is damaged at line 12: a save in the middle of the file does not match its checksum"},
      {"a line after the last record that no save writes",
       StateLog(slice).add(first).seal().add("hello\n").text(), 0,
       "is corrupted (line 13: 'search running' or 'search complete' expected)"},

      {"a forged record before a sound one",
       StateLog(slice)
           .add("arrival score 5 index 9 pairs 0 1\n" + running(3))
           .seal()
           .add(second)
           .seal()
           .text(),
       0, "is corrupted (line 5: an arrival that was never tried)"},
      {"a record that goes back", StateLog(slice).add(second).seal().add(first).seal().text(), 0,
       "is corrupted (line 16: fewer candidates than before)"},
      {"a checksum inside a record",
       StateLog(slice).add("arrival score 5 index 1 pairs 0 1\n").seal().add(first).seal().text(),
       0, "is corrupted (line 6: a checksum inside a record)"},
      {"no slice", StateLog("answer \"3\\n\"\n").add(first).seal().text(), 0,
       "is corrupted (line 4: a slice expected)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadState read = read_state(c.text);
    EXPECT_EQ(read.error, c.error);
    ASSERT_EQ(read.state.has_value(), c.error.empty());
    if (!read.state) continue;
    EXPECT_EQ(read.state->candidates, c.candidates);
    // Without a sink, every arrival kept has its line number beside it, in the same order.
    EXPECT_EQ(read.state->arrivals.size(), read.arrival_lines.size());
    EXPECT_EQ(read.state->best.size(), read.best_lines.size());
  }

  // A file is read a piece at a time, and a line longer than any state's comes in pieces: the first
  // is no save cut short when more follows.
  const std::string long_line =
      StateLog(slice).add(first).seal().add(std::string(3 << 20, 'x') + "\n" + second).text();
  TextLines pieces = in_pieces(long_line);
  EXPECT_EQ(read_state(pieces).error, "is corrupted (line 13: a line far too long)");

  // Where each row is, for the merge to say; and the arrivals handed over one by one when asked.
  const ReadState read = read_state(both);
  ASSERT_TRUE(read.state);
  EXPECT_EQ(read.arrival_lines, (std::vector<std::uint64_t>{5, 13}));
  EXPECT_EQ(read.best_lines, (std::vector<std::uint64_t>{19, 20}));
  std::vector<std::uint64_t> handed;
  const ReadState passed =
      read_state(both, [&](const SavedRow& row) { handed.push_back(row.index); });
  ASSERT_TRUE(passed.state);
  // With a sink the state keeps no arrivals, but they are still counted and handed over in the
  // order of the file.
  EXPECT_TRUE(passed.state->arrivals.empty());
  EXPECT_EQ(passed.arrival_count, 2u);
  EXPECT_EQ(handed, (std::vector<std::uint64_t>{1, 4}));
}

// Three saves of a slice, as its log holds them.
class ThreeSaves : public testing::Test {
 protected:
  // One record without its checksum, seven lines long. Its row has the index `candidates - 1`, the
  // highest that counts as tried, and serves both as the arrival and as the whole best.
  static std::string record(int candidates, int score) {
    const std::string row = "score " + std::to_string(score) + " index " +
                            std::to_string(candidates - 1) + " pairs 0 " + std::to_string(score);
    return "arrival " + row + "\nsearch running\ncandidates " + std::to_string(candidates) +
           "\nmilliseconds 1\nvariables a=0 b=0 c=0 d=0 e=0 f=0 g=0 h=0 i=0 j=0 k=0 l=0 m=0 n=0 "
           "o=0 p=0 q=0 r=0 s=0 t=0 u=0 v=0 w=0 x=0 y=0 z=0\npairs 0 1\nbest " +
           row + "\n";
  }

  void SetUp() override {
    StateLog log("answer \"9\\n\"\nslice 1/1 block 64\n");
    for (const int candidates : {10, 20, 30}) {
      // Candidates, indexes and scores (30, 60 and 90) all rise from save to save, since the
      // reader refuses a record that goes back. The size is noted after seal(), so each end lies
      // just past the line feed of a checksum line.
      log.add(record(candidates, candidates * 3)).seal();
      ends_.push_back(log.text().size());
    }
    text_ = log.text();
  }

  // The number of the last line of record `r`, its checksum's.
  std::uint64_t checksum_line(std::size_t r) const {
    // As `ends_[r]` is just past a line feed, the line feeds before it number the line: four lines
    // of header and eight to a record give 12, 20 and 28.
    return static_cast<std::uint64_t>(std::count(text_.begin(), text_.begin() + ends_[r], '\n'));
  }

  std::string text_;
  std::vector<std::size_t> ends_;  // where each record ends
};

// Damage anywhere refuses the file: a save that does not match its checksum was changed after
// it was written, and nothing says what else was.
TEST_F(ThreeSaves, DamageInAnyRecordRefusesTheFile) {
  ASSERT_EQ(read_state(text_).state->candidates, 30u);
  for (std::size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE("record " + std::to_string(r + 1));
    // A digit of the record's arrival changed.
    std::string changed = text_;
    // Searching backwards from the end of record `r` finds its own arrival first, not that of an
    // earlier record.
    const std::size_t arrival = changed.rfind("arrival score ", ends_[r] - 1);
    // "arrival score " is 14 characters long, so this is the first digit of the score: 30 and 60
    // become 90, and 90 becomes 80. The line still reads as an arrival, which leaves it to the
    // checksum to give the change away.
    changed[arrival + 14] = changed[arrival + 14] == '9' ? '8' : '9';
    const ReadState read = read_state(changed);
    EXPECT_FALSE(read.state);
    EXPECT_EQ(read.error, "is damaged at line " + std::to_string(checksum_line(r)) + ": " +
                              (r == 2 ? "its last save does not match its checksum"
                                      : "a save in the middle of the file does not match its "
                                        "checksum"));
  }
}

// A save cut short, at whatever byte, leaves the state of the one before it.
TEST_F(ThreeSaves, ASaveCutShortIsPassedOver) {
  // Starts with exactly two whole records and stops one byte short of the third. At that last
  // length the checksum is all there but its line feed is not, so the save still counts as cut
  // short.
  for (std::size_t length = ends_[1]; length < text_.size(); ++length) {
    const ReadState read = read_state(std::string_view(text_).substr(0, length));
    ASSERT_TRUE(read.state) << length << ": " << read.error;
    EXPECT_EQ(read.state->candidates, 20u) << length;
    EXPECT_EQ(read.state->arrivals.size(), 2u) << length;
  }
}

TEST(QuotedText, CarriesEveryByteButNul) {
  std::string every_byte;
  // `c` is an int because a char could not reach 256 to end the loop. NUL is left out: an answer
  // holding \x00 is refused as damaged.
  for (int c = 1; c < 256; ++c) every_byte += static_cast<char>(c);
  for (const std::string& text : {std::string(), std::string("a=1,a<9,a=a+1\n"), every_byte}) {
    const std::string quoted = quoted_text(text);
    EXPECT_EQ(quoted.find('\n'), std::string::npos);
    // An empty optional equals no string, so this also fails if the quoted text is refused.
    EXPECT_EQ(unquoted_text(quoted), text);
  }
  // Besides broken quotes and escapes, the list has spellings that quoted_text() does not write:
  // upper-case hex digits, \x0a where it writes \n, and a bare tab. Refusing them leaves one
  // quoted form for each text.
  for (const char* quoted : {"", "\"", "x\"\"", "\"\"x", "\"a\"b\"", "\"\\\"", "\"\\x4\"",
                             "\"\\xg0\"", "\"\\xAB\"", "\"\\x0a\"", "\"\t\"", "\"\\u0041\""}) {
    EXPECT_FALSE(unquoted_text(quoted)) << quoted;
  }
}

}  // namespace
}  // namespace bombsight
