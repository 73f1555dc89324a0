/*
 * Checks the report by building whole pages from a small made-up run and searching them for text.
 * The fixture supplies two bombers and three scored entries, and the tests vary the facts, the
 * drawing limits or the table. Some look at the raw HTML, where escaping, ids and attributes
 * matter; others go through shown_text(), which reduces a page to what a reader sees, so that they
 * hold whatever tags stand between the words.
 */
#include "report/report_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace bombsight {
namespace {

// The strict comparison leaves room for the terminator. A failed assertion returns from this
// function only, so the test is marked as failed but runs on.
void set_text(ExpressionText& text, std::string_view value) {
  ASSERT_LT(value.size(), text.size());
  std::copy(value.begin(), value.end(), text.begin());
  text[value.size()] = '\0';
}

// A generator's texts as the dialog stores them: offset, then increment, each initialisation,
// condition and step.
void set_texts(Generator& generator, const std::array<std::string_view, 3>& offset,
               const std::array<std::string_view, 3>& increment) {
  set_text(generator.offset_init, offset[0]);
  set_text(generator.offset_cond, offset[1]);
  set_text(generator.offset_step, offset[2]);
  set_text(generator.increment_init, increment[0]);
  set_text(generator.increment_cond, increment[1]);
  set_text(generator.increment_step, increment[2]);
}

// Counts occurrences that do not overlap, as each search goes on behind the last match. `part`
// must not be empty, or the search would never move on.
std::size_t count(std::string_view page, std::string_view part) {
  std::size_t found = 0;
  for (std::size_t at = page.find(part); at != std::string_view::npos;
       at = page.find(part, at + part.size())) {
    ++found;
  }
  return found;
}

// The character goes through unsigned char because std::tolower() is undefined for negative
// values, which bytes beyond ASCII can have.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// What a reader of the page sees of it: the text without its markup, style sheet or pictures,
// entities read back, every run of blanks one space.
std::string shown_text(std::string_view page) {
  // Works in three steps: drop the tags, read the references back, then join the blanks.
  // References must wait until the tags are gone, or a less-than sign from an answer would be
  // taken for the start of one.
  std::string text;
  for (std::size_t at = 0; at < page.size();) {
    // Skips the rules, which are no tag and would otherwise count as text. The closing tag is left
    // to the next round, which drops it like other tags.
    if (page.substr(at).starts_with("<style>")) {
      at = page.find("</style>", at);
      continue;
    }
    if (page[at] == '<') {
      at = page.find('>', at);
      if (at == std::string_view::npos) break;
      ++at;
      // A blank stands in for the tag, so that neighbouring table cells do not run together: the
      // label and its value read as "Core size 8,000 cells".
      text += ' ';
      continue;
    }
    text += page[at++];
  }
  // The ampersand comes last: an answer that itself holds the characters &lt; is escaped to
  // &amp;lt; and must read back as typed, not as a bare less-than sign.
  const std::pair<std::string_view, std::string_view> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    // Goes on behind the character put in, so that it is not read a second time.
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + character.size())) {
      text.replace(at, entity.size(), character);
    }
  }
  std::string collapsed;
  for (const char c : text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    // Drops a blank at the start or after another one. A blank at the very end stays, as a single
    // space.
    if (blank && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += blank ? ' ' : c;
  }
  return collapsed;
}

// `text` has to be written with single spaces, as shown_text() leaves no longer runs.
bool shows(std::string_view page, std::string_view text) {
  return shown_text(page).find(text) != std::string::npos;
}

// Two bombers whose answers hold everything markup is made of, and a table of three.
class ReportPage : public testing::Test {
 protected:
  void SetUp() override {
    run_.core_size = 8000;
    run_.target_size = 100;
    run_.generator_count = 2;
    // The first bomber's offset is not shown on the page; its step carries a script tag, quotes,
    // ampersands and a line end.
    set_texts(run_.generators[0], {"0", "0", "0"},
              {"a=1", "a<8000&&b>0", "a=a+1 <script>alert(\"x\")</script>\n"});
    // The offset tries to close a quoted attribute and open another, and the step ends in a line
    // end.
    set_texts(run_.generators[1], {"b='q' \" onload=\"x", "0", "0"}, {"a\n", "0", "0"});
    table_[0] = {.score = 600000, .pairs = {{{0, 3044}, {4000, 3044}}}};
    table_[1] = {.score = 589182, .pairs = {{{0, 3044}, {0, 3044}}}};
    // A negative offset and step, to see the first cell brought back into the core. The entries
    // after this one stay at a score of 0 and so are left off the page.
    table_[2] = {.score = 100, .pairs = {{{0, 7}, {-3, -7}}}};
  }

  RunSetup run_;
  BestTable table_{};
};

TEST_F(ReportPage, AnswersReadAsWrittenAndNeverBecomeMarkup) {
  // No answers are given, so the page falls back on the texts stored in the generators.
  const std::string page = report_page(run_, table_, {.candidates_tried = 20000, .seconds = 1.5});
  EXPECT_NE(page.find("<code>a=1,a&lt;8000&amp;&amp;b&gt;0,a=a+1 &lt;script&gt;alert(&quot;x&quot;)"
                      "&lt;/script&gt;</code>"),
            std::string::npos);
  // A condition and step of "0" are not shown: the first text stands alone as the answer, without
  // its line end.
  EXPECT_NE(
      page.find("offset <code>b=&#39;q&#39; &quot; onload=&quot;x</code>, step <code>a</code>"),
      std::string::npos);
  // Nothing runs, and no attribute is opened by an answer.
  EXPECT_EQ(lower(page).find("<script"), std::string::npos);
  // The bare quote makes the difference: the escaped answer still contains the word and the equals
  // sign, but a reference follows them.
  EXPECT_EQ(page.find("onload=\""), std::string::npos);
}

TEST_F(ReportPage, ShowsTheSearchAndTheRankingWithExactScores) {
  const std::string page = report_page(run_, table_, {.candidates_tried = 20000, .seconds = 1.5});
  // The listing's ratio is the score over the core size: 600,000 / 8,000 is 75, and 589,182 /
  // 8,000 is 73.64775.
  for (const char* text : {
           "Core size 8,000 cells",
           "Target size 100 cells",
           "Candidates tried 20,000",
           "Time spent 1.50 s",
           // The listing's line, and the exact score beside its ratio.
           "3044 4000 3044 -> 75.000000 600,000",
           "3044 0 3044 -> 73.647750 589,182",
           "The search is complete",
           "The ranking",
       }) {
    EXPECT_TRUE(shows(page, text)) << text;
  }
  EXPECT_FALSE(shows(page, "best so far"));
  EXPECT_FALSE(shows(page, "slice"));
}

// Each bomber's answers exactly as the player typed them, whatever the dialog made of them.
TEST_F(ReportPage, ShowsTheAnswersAsTyped) {
  SearchFacts facts;
  // In the order of the dialog: core size, target size, first bomber's step, second bomber's
  // offset and step. The last line belongs to no bomber and is not used.
  facts.answers = {"\n", "100\n", "a=1;a<8000;a=a+1;extra\n", " 4000 \n", "a\r\n", "\n"};
  const std::string page = report_page(run_, table_, facts);
  EXPECT_TRUE(shows(page, "Bomber 1 step a=1;a<8000;a=a+1;extra")) << shown_text(page);
  // The typed blank after 4000 and the one left by the closing tag become one, hence the space
  // before the comma. Both characters of the step's line end are gone.
  EXPECT_TRUE(shows(page, "Bomber 2 offset 4000 , step a ")) << shown_text(page);
}

// A slice's page ranks the slice's share alone, and never says the search is complete.
TEST_F(ReportPage, SaysWhichSliceItRanks) {
  SearchFacts facts;
  facts.candidates_tried = 700;
  facts.slice = Slice{2, 3};
  const std::string done = report_page(run_, table_, facts);
  EXPECT_TRUE(shows(done, "This is the ranking of slice 2/3 of the search")) << shown_text(done);
  EXPECT_TRUE(shows(done, "Slice 2/3"));
  EXPECT_TRUE(shows(done, "The slice's ranking"));
  EXPECT_TRUE(shows(done, "Candidates tried 700"));
  // `complete` is still true here, by default, so this shows that the slice takes precedence.
  EXPECT_FALSE(shows(done, "The search is complete"));
  facts.complete = false;
  const std::string stopped = report_page(run_, table_, facts);
  EXPECT_TRUE(shows(stopped, "The best so far of slice 2/3 of the search")) << shown_text(stopped);
  EXPECT_FALSE(shows(stopped, "The search is complete"));
}

TEST_F(ReportPage, APictureAndACurveForEveryRankedCandidate) {
  const std::string page = report_page(run_, table_, {});
  EXPECT_EQ(count(page, "<figure class=\"pattern\""), 3u);
  EXPECT_EQ(count(page, "src=\"data:image/png;base64,iVBORw0KGgo"), 3u);
  EXPECT_EQ(count(page, "<polyline class=\"curve"), 3u);
  // The ranking links to these ids, so each must be there exactly once.
  for (const char* id : {"id=\"pattern-1\"", "id=\"pattern-2\"", "id=\"pattern-3\""}) {
    EXPECT_EQ(count(page, id), 1u) << id;
  }
  // Each bomber's first cell is marked: cells 0 and 4000, 0 and 0, 0 and 7997.
  EXPECT_EQ(count(page, "<circle "), 6u);
  EXPECT_NE(page.find("bomber 2 starts at cell 7,997"), std::string::npos);
  // Both bombers step by 3044 and share the factor 4 with the core: 2,000 moves each.
  EXPECT_NE(page.find("the whole pattern: 3,999 bombs"), std::string::npos);
  // Nothing is fetched: every picture is in the page.
  EXPECT_EQ(page.find("http"), std::string::npos);
  // An empty data attribute would mean that a picture had been lost on the way.
  EXPECT_EQ(page.find("src=\"data:image/png;base64,\""), std::string::npos);
}

TEST_F(ReportPage, SaysWhenTheRankingIsTheBestSoFar) {
  const std::string page = report_page(run_, table_, {.complete = false});
  EXPECT_NE(page.find("The best so far: the search was stopped"), std::string::npos);
  EXPECT_EQ(page.find("The search is complete"), std::string::npos);
}

TEST_F(ReportPage, SaysHowFarALongPatternIsDrawn) {
  // The limit cuts the first pattern from 3,999 moves to 1,000. That is then the longest drawn and
  // less than the core size, so the shades end at bomb 1,000 as well.
  const std::string page = report_page(run_, table_, {}, {.moves = 1000, .dots = 16384});
  EXPECT_NE(page.find("drawn to its first 1,000 of 3,999 bombs"), std::string::npos);
  EXPECT_NE(page.find("bomb 1,000 and later"), std::string::npos);
}

TEST_F(ReportPage, SaysHowManyCellsADotStandsFor) {
  // 8,000 cells in at most 2,000 dots need 4 cells to a dot. The default of 16,384 dots has room
  // for a dot per cell, laid out 100 to a row.
  const std::string page = report_page(run_, table_, {}, {.moves = 1 << 17, .dots = 2000});
  EXPECT_NE(page.find("each dot standing for 4 cells"), std::string::npos);
  const std::string whole = report_page(run_, table_, {});
  EXPECT_NE(whole.find("100 cells to a row"), std::string::npos);
}

TEST_F(ReportPage, AnEmptyRankingDrawsNothing) {
  // A table with nothing filled in has only scores of 0, all of which are passed over, although
  // candidates were tried.
  const std::string page = report_page(run_, BestTable{}, {.candidates_tried = 5});
  EXPECT_NE(page.find("No candidate scored above 0"), std::string::npos);
  EXPECT_EQ(page.find("<figure"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // Stopped before its first candidate, a search has scored nothing at all.
  const std::string untried =
      report_page(run_, BestTable{}, {.candidates_tried = 0, .complete = false});
  EXPECT_NE(untried.find("No candidate was tried before the search was stopped"),
            std::string::npos);
  EXPECT_EQ(untried.find("No candidate scored above 0"), std::string::npos);
  // Also 0 tried, but finished: the difference from the search above is `complete` alone.
  const std::string none =
      report_page(run_, BestTable{}, {.candidates_tried = 0, .complete = true});
  EXPECT_NE(none.find("The loops give no candidate"), std::string::npos);
}

}  // namespace
}  // namespace bombsight
