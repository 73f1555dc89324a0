/*
 * Turns a search's ranking table into one HTML page, built up in a single string. A first pass
 * keeps the entries that scored above 0 and finds the most moves to draw, on which both the chart
 * and the shades depend. A second pass traces the kept patterns in turn, adds a curve to the
 * shared chart, notes when the core closes and stores the encoded picture. Only then do helpers
 * append the text, so their order of calls is the order of the page. The kept patterns point into
 * the caller's table, which must stay unchanged until the page is returned.
 */
#include "report/report_page.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "report/base64.h"
#include "report/bomb_trace.h"
#include "report/core_picture.h"
#include "report/empty_stretch.h"
#include "report/html_text.h"
#include "report/png_image.h"
#include "report/stretch_chart.h"
#include "score/core_math.h"
#include "text/durations.h"
#include "text/loop_answer.h"
#include "text/numbers.h"

namespace bombsight {
namespace {

// What the page shows of one ranked candidate. Its trace is gone once it is drawn, so that the
// memory of a page holds one trace at a time.
struct RankedPattern {
  // Points into the table given to report_page(), not into a copy, as does the view of its pairs
  // below.
  const BestEntry* entry = nullptr;
  // Only the pairs of the run's bombers: the first generator_count of the entry.
  std::span<const Pair> pairs;
  std::int64_t length = 0;        // moves of the whole pattern
  // The smaller of the length and the limit on moves. Where it equals the length, the whole
  // pattern was followed, and closed_text() and the captions rely on that test.
  std::int64_t drawn = 0;         // moves of it followed and drawn
  // Counted over the drawn moves alone, so 0 means a true never only when the whole pattern was
  // drawn; closed_text() tells the two cases apart.
  std::int64_t closed_after = 0;  // bombs thrown until no stretch holds the target; 0 for never
  std::string png;                // its picture
};

// The class names here are shared with the markup that the functions below write, so the two must
// change together. On a narrow screen the ranking's header row is hidden and the third and fourth
// cells get their labels from here, which ties these rules to the column order in add_ranking().
// The picture's frame is positioned so that the drawing of the rings can lie exactly over the
// image.
constexpr std::string_view style_sheet = R"(
body { font: 15px/1.45 system-ui, sans-serif; color: #222; background: #fff;
       max-width: 1240px; margin: 1.5em auto; padding: 0 1em; }
h1 { font-size: 1.6em; margin-bottom: .3em; }
h2 { font-size: 1.25em; margin-top: 1.8em; border-bottom: 1px solid #ddd; }
code { font-family: ui-monospace, "DejaVu Sans Mono", monospace; white-space: pre; }
table { border-collapse: collapse; }
th, td { padding: .2em .7em; text-align: left; vertical-align: top; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
.ranking tbody tr:nth-child(odd) { background: #f5f5f5; }
.ranking td, .ranking th { padding: .2em .45em; }
.ranking code { font-size: 12px; }
.ranking thead th { border-bottom: 1px solid #bbb; }
.end { padding: .5em .8em; border-left: 4px solid #59a14f; background: #f2f8f0; }
.end.stopped { border-color: #e15759; background: #fcf0f0; }
figure { margin: 0; }
.chart { display: block; width: 100%; height: auto; font-size: 13px; }
.chart .grid { stroke: #e6e6e6; }
.chart .frame { fill: none; stroke: #999; }
.chart .closed { fill: #f3f3f3; }
.chart line.target { stroke: #c00; stroke-dasharray: 6 4; }
.chart text.target { fill: #c00; }
.chart .curve { fill: none; stroke-width: 1.6; }
.chart .best { stroke-width: 3.2; }
.chart .dashed { stroke-dasharray: 6 3; }
.swatch { vertical-align: middle; }
.legend { display: flex; flex-wrap: wrap; align-items: center; gap: .4em 1em; }
.patterns { display: flex; flex-wrap: wrap; gap: 1.4em 1.6em; margin-top: 1em; }
.core { position: relative; border: 1px solid #888; line-height: 0; }
.core img { display: block; image-rendering: pixelated; }
.core svg { position: absolute; left: 0; top: 0; width: 100%; height: 100%; overflow: visible; }
.core circle { fill: none; stroke: #ff2020; }
figcaption { font-size: .9em; margin-top: .35em; }
figure.pattern:target { outline: 3px solid #1a5fb4; outline-offset: 4px; }
footer { margin-top: 2.5em; font-size: .85em; color: #595959; }
@media (max-width: 40em) {
  body { margin: .5em auto; padding: 0 .5em; }
  .ranking, .ranking tbody { display: block; }
  .ranking thead { display: none; }
  .ranking tr { display: grid; grid-template-columns: 2em 1fr; }
  .ranking td:nth-child(n+3) { grid-column: 2; }
  .ranking td:nth-child(3)::before { content: "exact score "; }
  .ranking td:nth-child(4)::before { content: "core closed after "; }
  .ranking td.number { text-align: left; }
  .ranking code, .facts code { white-space: pre-wrap; word-break: break-all; }
  .chart { font-size: 26px; }
  .chart .axis { display: none; }
}
)";

void add(std::string& page, std::string_view text) { page.append(text); }

// Holds at most 511 characters, so only short pieces go through it; pictures, listing lines and
// the style sheet are appended directly. The values travel as C variadic arguments: each must
// match its conversion, and a string must be passed as a pointer to its characters.
std::string format(const char* layout, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, layout, values...);
  return text;
}

// A bomber's texts as the search read them, which the answers as typed are shown in place of.
std::string answer(const ExpressionText& init, const ExpressionText& condition,
                   const ExpressionText& step) {
  // The three texts are joined first and escaped as one, with the code tags put around them
  // afterwards so that these alone stay markup. The texts are handed over without their sizes, so
  // they must be zero-terminated.
  return "<code>" + html_text(loop_answer(init.data(), condition.data(), step.data())) + "</code>";
}
// The answer at `at` among the dialog's, as typed, without its line's end; nothing if there is
// none.
std::optional<std::string> typed_answer(const std::vector<std::string>& answers, std::size_t at) {
  // Facts without answers end here, and the caller then falls back on the texts as the search read
  // them.
  if (at >= answers.size()) return std::nullopt;
  // A view, so that cutting the line's end leaves the stored answer as it is. The end has to go
  // before escaping, as html_text() would show it as a visible sign. Blanks stay, since they were
  // typed, and an answer of a bare line end gives an empty code element, not the fallback.
  std::string_view answer = answers[at];
  while (answer.ends_with('\n') || answer.ends_with('\r')) answer.remove_suffix(1);
  return "<code>" + html_text(answer) + "</code>";
}

// Used in the ranking and again under the picture, so that a candidate reads the same in both
// places.
std::string listing_line(const RankedPattern& pattern, std::int32_t core_size) {
  std::string line = format_best_line(pattern.pairs, pattern.entry->score, core_size);
  // A line end left in place would be shown as a sign by html_text().
  if (line.ends_with('\n')) line.pop_back();
  return "<code>" + html_text(line) + "</code>";
}

// A short sample of the curve's line for the ranking table. `rank` counts from 0, so 0 is the
// best; its width of 3.2 and the dashes of 6 and 3 repeat the chart's rules in the style sheet and
// must be kept in step with them.
std::string swatch(std::size_t rank) {
  const CurveStyle style = curve_style(rank);
  // The colour is printed with its length, so it needs no terminator.
  return format(
      "<svg class=\"swatch\" width=\"30\" height=\"10\" aria-hidden=\"true\">"
      "<line x1=\"0\" y1=\"5\" x2=\"30\" y2=\"5\" stroke=\"%.*s\" stroke-width=\"%s\"%s/></svg>",
      static_cast<int>(style.colour.size()), style.colour.data(), rank == 0 ? "3.2" : "2",
      style.dashed ? " stroke-dasharray=\"6 3\"" : "");
}

// Three outcomes: a count, a proven "never", or a bound. A pattern of 3,999 bombs followed for
// 1,000 that has not closed the core by then gives "not within 1,000 bombs", as the rest of it was
// not looked at.
std::string closed_text(const RankedPattern& pattern) {
  if (pattern.closed_after > 0) return with_thousands(pattern.closed_after) + " bombs";
  if (pattern.drawn == pattern.length) return "never";
  return "not within " + with_thousands(pattern.drawn) + " bombs";
}

// Writes one table row for each fact, with the sizes taken from the run as numbers and the
// bombers' texts preferably from the answers as typed.
void add_facts(std::string& page, const RunSetup& run, const SearchFacts& facts) {
  add(page, "<h2>The search</h2>\n<table class=\"facts\">\n");
  add(page, "<tr><th scope=\"row\">Core size</th><td>" + with_thousands(run.core_size) +
                " cells</td></tr>\n");
  add(page, "<tr><th scope=\"row\">Target size</th><td>" + with_thousands(run.target_size) +
                " cells</td></tr>\n");
  for (int g = 0; g < run.generator_count; ++g) {
    const Generator& generator = run.generators[static_cast<std::size_t>(g)];
    add(page, format("<tr><th scope=\"row\">Bomber %d</th><td>", g + 1));
    // The dialog asks the core and target sizes, then each bomber's step, and each further
    // bomber's offset before it; the first bomber's offset is always 0 and never asked for.
    const auto at = static_cast<std::size_t>(2 * g);
    // For the first bomber `at` is 0, and at + 1 would be the answer to the target size, so the
    // offset must be skipped. The second bomber has `at` 2: its offset is answer 3 and its step
    // answer 4, counted from 0.
    if (g > 0) {
      add(page, "offset " +
                    typed_answer(facts.answers, at + 1)
                        .value_or(answer(generator.offset_init, generator.offset_cond,
                                         generator.offset_step)) +
                    ", ");
    }
    // The first bomber's step is answer 2, just after the two sizes.
    add(page, "step " +
                  typed_answer(facts.answers, at + 2)
                      .value_or(answer(generator.increment_init, generator.increment_cond,
                                       generator.increment_step)) +
                  "</td></tr>\n");
  }
  if (facts.slice) {
    add(page, "<tr><th scope=\"row\">Slice</th><td>" + slice_name(*facts.slice) +
                  ": its share alone was searched</td></tr>\n");
  }
  add(page, "<tr><th scope=\"row\">Candidates tried</th><td>" +
                with_thousands(static_cast<std::int64_t>(facts.candidates_tried)) + "</td></tr>\n");
  // The table is closed together with this row, so a further fact has to be added before it.
  add(page, "<tr><th scope=\"row\">Time spent</th><td id=\"time-spent\">" +
                duration_text(facts.seconds) + "</td></tr>\n</table>\n");
}

// "The ranking", or "The slice's ranking" when it is no whole search's.
std::string ranking_heading(const SearchFacts& facts) {
  return facts.slice ? "<h2>The slice's ranking</h2>\n" : "<h2>The ranking</h2>\n";
}

// Ranks are positions in `patterns` plus one, and add_patterns() counts the same way, so both must
// be given the same list in the same order. The style sheet labels the third and fourth columns by
// position: moving a column means changing it too.
void add_ranking(std::string& page, const std::vector<RankedPattern>& patterns,
                 std::int32_t core_size, const SearchFacts& facts) {
  add(page,
      ranking_heading(facts) +
          "<table class=\"ranking\">\n<thead><tr><th>#</th>"
          "<th>as listed</th><th>exact score</th><th>core closed after</th><th>curve</th></tr>"
          "</thead>\n<tbody>\n");
  for (std::size_t rank = 0; rank < patterns.size(); ++rank) {
    const RankedPattern& pattern = patterns[rank];
    // The link leads to the figure with the id of the same number, which add_patterns() writes.
    add(page, format("<tr><td class=\"number\"><a href=\"#pattern-%zu\">%zu</a></td><td>", rank + 1,
                     rank + 1));
    add(page, listing_line(pattern, core_size) + "</td><td class=\"number\">" +
                  with_thousands(pattern.entry->score) + "</td><td class=\"number\">" +
                  closed_text(pattern) + "</td><td>" + swatch(rank) + "</td></tr>\n");
  }
  add(page, "</tbody>\n</table>\n");
}

// The chart must hold all its curves by now, as its drawing is taken here. It is markup already
// and goes in as it stands.
void add_chart(std::string& page, const StretchChart& chart) {
  add(page, "<h2>How fast each closes the core</h2>\n<figure>\n");
  add(page, chart.svg());
  // Fixed text: what it says of thickness, dashes and scales has to be kept true by hand when the
  // curve styles or the chart change.
  add(page,
      "\n<figcaption>The longest stretch of cells that no bomb has hit yet, against the bombs "
      "thrown, for each candidate in the colour of its row above (the best drawn thickest, "
      "ranks 11 to 20 dashed). Once a curve is below the target size, no stretch can hold the "
      "target any more: the sooner, the better. Both scales are logarithmic.</figcaption>\n"
      "</figure>\n");
}

// Draws the legend's bar as a gradient through the colours that bomb_shade() itself passes
// through, so that the bar and the pictures agree. The gradient is found by its id, which must
// occur once in the page, so the legend is written once for all pictures.
std::string shade_legend(std::int64_t scale) {
  std::string legend =
      "<svg class=\"swatch\" width=\"160\" height=\"14\" aria-hidden=\"true\"><defs>"
      "<linearGradient id=\"shade-ramp\">";
  const std::span<const Rgb> ramp = shade_ramp();
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    // Spaces the colours evenly, rounding down: four of them would stand at 0, 33, 66 and 100
    // percent. The ramp needs at least two colours, or the division would be by zero.
    legend += format("<stop offset=\"%zu%%\" stop-color=\"#%02x%02x%02x\"/>",
                     i * 100 / (ramp.size() - 1), ramp[i].red, ramp[i].green, ramp[i].blue);
  }
  legend +=
      "</linearGradient></defs><rect width=\"160\" height=\"14\" fill=\"url(#shade-ramp)\"/>"
      "</svg>";
  return "<span>first bomb</span> " + legend + " <span>bomb " + with_thousands(scale) +
         " and later</span>";
}

// The scale of the shades, the same for every picture so that a shade means the same bomb in
// each: up to the core size, as bombs thrown later weigh nothing, or up to the longest pattern
// drawn if that is shorter.
std::int64_t shade_scale(std::int32_t core_size, std::int64_t longest_drawn) {
  // With a core of 8,000 cells, patterns drawn to 3,999 moves give 3,999, and patterns drawn to
  // 131,072 give 8,000. An empty ranking has a longest of 0, which the floor raises to 1.
  return std::max<std::int64_t>(1, std::min<std::int64_t>(core_size, longest_drawn));
}

// Writes a figure for each pattern: the PNG, an SVG of rings laid over it, and a caption. One
// layout and one scale serve them all, so the pictures have the same size and can be compared
// shade by shade.
void add_patterns(std::string& page, const RunSetup& run,
                  const std::vector<RankedPattern>& patterns, const CoreLayout& layout,
                  std::int64_t scale) {
  // Each dot drawn as a square of a few pixels, so that the pictures come out about 300 wide.
  const int pixels = std::clamp(300 / layout.columns, 2, 12);

  add(page,
      "<h2>Where and when the bombs fall</h2>\n<p>Each picture is the core as a core "
      "display shows it: cell 0 at the top left, ");
  // Only with one cell to a dot is the number of columns also a number of cells. Otherwise both
  // numbers are told: 8,000 cells in at most 2,000 dots make 4 cells to a dot.
  if (layout.cells_per_dot == 1) {
    add(page, with_thousands(layout.columns) + " cells to a row. Each cell is shaded by the bomb");
  } else {
    add(page, "rows of " + with_thousands(layout.columns) + " dots, each dot standing for " +
                  with_thousands(layout.cells_per_dot) +
                  " cells in a row. Each dot is shaded by the first bomb on any of its cells,");
  }
  add(page,
      " that first hit it, early dark and late light; white was never bombed. A red ring marks "
      "each bomber's first cell.</p>\n<p class=\"legend\">" +
          shade_legend(scale) +
          " <span><svg class=\"swatch\" width=\"14\" height=\"14\" aria-hidden=\"true\"><rect "
          "x=\"0.5\" y=\"0.5\" width=\"13\" height=\"13\" fill=\"#fff\" stroke=\"#888\"/></svg> "
          "never bombed</span></p>\n<div class=\"patterns\">\n");

  // A layout of 100 columns gets 3 pixels a dot and is 300 wide. The limits on the dot size win
  // over that width: 200 columns at the least size of 2 come out 400 wide, 10 columns at the most
  // of 12 only 120.
  const int width = layout.columns * pixels;
  const int height = layout.rows * pixels;
  for (std::size_t rank = 0; rank < patterns.size(); ++rank) {
    const RankedPattern& pattern = patterns[rank];
    // The 2 extra pixels hold the frame's border, one on each side, which lies outside the width
    // given to the frame itself.
    add(page, format("<figure class=\"pattern\" id=\"pattern-%zu\" style=\"width:%dpx\">\n"
                     "<div class=\"core\" style=\"width:%dpx;height:%dpx\">",
                     rank + 1, width + 2, width, height));
    // Leaves the source attribute open: the picture's data must follow at once, and the piece
    // after it closes the quote and the tag.
    add(page, format("<img width=\"%d\" height=\"%d\" alt=\"Where and when the bombs of "
                     "candidate %zu fall\" src=\"data:image/png;base64,",
                     width, height, rank + 1));
    // Appended by itself, as a picture's data would not fit in the buffer of format().
    add(page, base64(pattern.png));
    // The drawing is measured in dots, not pixels, and the style sheet stretches it over the
    // image, so a ring can be placed by its column and row.
    add(page,
        format("\"><svg viewBox=\"0 0 %d %d\" aria-hidden=\"true\">", layout.columns, layout.rows));
    for (std::size_t g = 0; g < pattern.pairs.size(); ++g) {
      // Offsets may be negative or beyond the core, while place_of_cell() needs a cell of it: in a
      // core of 8,000 an offset of -3 becomes cell 7,997.
      const auto start =
          static_cast<std::int32_t>(reduce_into_core(pattern.pairs[g].offset, run.core_size));
      const DotPlace place = place_of_cell(layout, start);
      // The half puts the ring on the middle of its dot. Sizes are divided by the pixels of a dot
      // because the unit here is a dot: at 3 pixels the radius is 2.33 dots, which shows as 7
      // pixels, whatever the layout.
      add(page, format("<circle cx=\"%d.5\" cy=\"%d.5\" r=\"%.2f\" stroke-width=\"%.2f\">"
                       "<title>bomber %zu starts at cell %s</title></circle>",
                       place.column, place.row, 7.0 / pixels, 2.5 / pixels, g + 1,
                       with_thousands(start).c_str()));
    }
    add(page, "</svg></div>\n<figcaption><b>" + std::to_string(rank + 1) + ".</b> " +
                  listing_line(pattern, run.core_size) + "<br>score " +
                  with_thousands(pattern.entry->score) + ", core closed after " +
                  closed_text(pattern) + "<br>");
    // Says how much of the pattern the picture covers, so that white dots in a shortened one are
    // not taken for cells that the pattern misses.
    if (pattern.drawn == pattern.length) {
      add(page, "the whole pattern: " + with_thousands(pattern.length) + " bombs");
    } else {
      add(page, "drawn to its first " + with_thousands(pattern.drawn) + " of " +
                    with_thousands(pattern.length) + " bombs");
    }
    add(page, "</figcaption>\n</figure>\n");
  }
  add(page, "</div>\n");
}

}  // namespace

std::string report_page(const RunSetup& run, const BestTable& table, const SearchFacts& facts,
                        const DrawingLimits& limits) {
  // Filled completely before anything is traced, as the scale and the chart need the longest of
  // all the drawn patterns.
  std::vector<RankedPattern> patterns;
  std::int64_t longest_drawn = 0;
  for (const BestEntry& entry : table) {
    // Leaves out the unfilled entries of the table along with candidates that scored nothing. The
    // ranks shown count only what is kept here.
    if (entry.score <= 0) continue;
    RankedPattern& pattern = patterns.emplace_back();
    pattern.entry = &entry;
    // A view into the entry, so nothing is copied; generator_count must not exceed the pairs that
    // an entry holds.
    pattern.pairs =
        std::span<const Pair>(entry.pairs).first(static_cast<std::size_t>(run.generator_count));
    pattern.length = pattern_length(run.core_size, pattern.pairs);
    pattern.drawn = std::min(pattern.length, limits.moves);
    longest_drawn = std::max(longest_drawn, pattern.drawn);
  }

  // One candidate at a time: its trace gives its curve, its picture and when it closes the core.
  const CoreLayout layout = lay_out_core(run.core_size, limits.dots);
  const std::int64_t scale = shade_scale(run.core_size, longest_drawn);
  // Also made for an empty ranking, with a longest of 0, but then left out of the page.
  StretchChart chart(run.core_size, run.target_size, longest_drawn);
  for (RankedPattern& pattern : patterns) {
    // Given the same limit that set pattern.drawn, so that the captions and the trace speak of the
    // same moves.
    const BombTrace trace =
        trace_bombs(run.core_size, run.target_size, pattern.pairs, limits.moves);
    // Runs parallel to the trace's bombs: element k belongs to bomb k. The two must be passed on
    // together and unaltered.
    const std::vector<std::int32_t> longest = longest_empty_stretches(run.core_size, trace.bombs);
    chart.add_curve(trace.bombs, longest, trace.moves);
    pattern.closed_after = bombs_to_close(trace.bombs, longest, run.target_size);
    // Keeps just the encoded bytes; the raw pixels are freed at the end of this statement. If
    // memory runs out, std::bad_alloc leaves report_page() and no page is returned.
    pattern.png = encode_png(draw_core(layout, trace.bombs, scale));
  }

  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>bombsight: the best bombing patterns</title>\n<style>";
  // Not escaped, because a browser reads a style element as raw text and would not turn references
  // back into characters.
  add(page, style_sheet);
  add(page, "</style>\n</head>\n<body>\n<main>\n<h1>The best bombing patterns</h1>\n");
  // The slice is asked about first, since a finished slice also has `complete` set and must not be
  // presented as the finished search.
  if (facts.slice) {
    const std::string slice = "slice " + slice_name(*facts.slice);
    if (facts.complete) {
      add(page, "<p class=\"end\">This is the ranking of " + slice +
                    " of the search: every candidate of its share was tried. The search's own "
                    "ranking comes from merging all its slices (<code>bombsight --merge</code>)."
                    "</p>\n");
    } else {
      add(page, "<p class=\"end stopped\">The best so far of " + slice +
                    " of the search: it was stopped before every candidate of its share was "
                    "tried, and this is its ranking at that moment.</p>\n");
    }
  } else if (facts.complete) {
    add(page,
        "<p class=\"end\">The search is complete: every candidate was tried, and this is "
        "its ranking.</p>\n");
  } else {
    add(page,
        "<p class=\"end stopped\">The best so far: the search was stopped before every "
        "candidate was tried, and this is the ranking at that moment.</p>\n");
  }
  add_facts(page, run, facts);
  if (patterns.empty()) {
    // Nothing to draw, and why, honestly: no candidate at all is not a ranking of zeros.
    const char* why = facts.candidates_tried > 0 ? "No candidate scored above 0"
                      : facts.complete           ? "The loops give no candidate"
                                       : "No candidate was tried before the search was stopped";
    // Tried candidates decide first: 5 tried and none kept means that none scored above 0. With 0
    // tried, `complete` tells loops that yield nothing from a search stopped too early.
    add(page, ranking_heading(facts) + "<p>" + why + ": there is nothing to rank or draw.</p>\n");
  } else {
    // The chart's caption speaks of the row above, so the ranking has to come before it.
    add_ranking(page, patterns, run.core_size, facts);
    add_chart(page, chart);
    add_patterns(page, run, patterns, layout, scale);
  }
  // The version is joined to the text by the compiler, so the macro must expand to a string
  // literal.
  add(page,
      "</main>\n<footer>Written by bombsight " BOMBSIGHT_VERSION ".</footer>\n</body>\n</html>\n");
  return page;
}

}  // namespace bombsight
