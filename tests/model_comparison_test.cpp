// bombsight against bombsight-model, the same program scoring cell by cell on one thread: for
// any dialog, standard output, standard error and exit status must agree byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/run_program.h"

namespace bombsight {
namespace {

void expect_same_run(const std::string& dialog) {
  ProgramLimits limits;
  limits.timeout_seconds = 600;
  const ProgramResult fast = run_program(BOMBSIGHT_BINARY, dialog, limits);
  const ProgramResult model = run_program(BOMBSIGHT_MODEL_BINARY, dialog, limits);
  EXPECT_EQ(fast.out, model.out) << dialog;
  EXPECT_EQ(fast.err, model.err) << dialog;
  EXPECT_EQ(fast.status, model.status) << dialog;
}

TEST(ModelComparison, PlayersWorkloads) {
  for (const char* dialog : {
           "\n\nc=1,c<8000,c=c+1\n\n",
           "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n",
           "55440\n100\nc=1,c<8000,c=c+1\n\n",
           "800\n10\na=1,a<800,a=a+1\nb=1,b<800,b=b+1\na\n\n",
       }) {
    expect_same_run(dialog);
  }
}

TEST(ModelComparison, BombersWithStepsOfTheirOwn) {
  // Thinned-out searches of the kind that run for hours: every bomber has a step loop of its own.
  for (const char* dialog : {
           "\n\na=1,a<8000,a=a+350\nb=0,b<8000,b=b+2000\nc=2,c<8000,c=c+350\n\n",
           "800\n20\na=1,a<800,a=a+25\nb=0,b<800,b=b+100\nc=2,c<800,c=c+25\n\n",
           "\n\na=1,a<8000,a=a+2000\nb=50,b<8000,b=b+4000\nc=2,c<8000,c=c+2000\n"
           "d=50,d<8000,d=d+4000\ne=3,e<8000,e=e+2000\n\n",
           "3000\n40\na=7,a<3000,a=a+97\nb=1500\nc=3000-a\nd=750\nc+1\n\n",
           // Three bombers whose pairs' worlds are shared by many candidates, by few, by none.
           "\n\na=1,a<8000,a=a+2000\nb=50,b<1000,b=b+111\nc=2,c<8000,c=c+2000\n"
           "d=50,d<8000,d=d+2500\ne=3,e<8000,e=e+2000\n\n",
           "800\n10\na=371,a<430,a=a+4\nb=0,b<800,b=b+160\nc=381,c<420,c=c+4\nd=80,d<800,d=d+160\n"
           "e=391,e<410,e=e+6\n\n",
           "\n\na=1,a<8000,a=a+1000\nb=50,b<8000,b=b+1249\nc=2,c<8000,c=c+1251\nb*7+c*13+a*5\n"
           "b*11+c*3+a*17+1\n\n",
       }) {
    expect_same_run(dialog);
  }
}

TEST(ModelComparison, ScoresBeyond32Bits) {
  // A million cells: every step's score passes 2^31, and the ranking, its ties and the cuts
  // against the last row all deal in such scores.
  for (const char* dialog : {
           "1000000\n\nc=1,c<8,c=c+1\n\n",
           "1000000\n100\na=16,a<2000,a=a+16\nb=200000,b<1000000,b=b+400000\na\n\n",
           "1000000\n100\na=16,a<1000,a=a+64\nb=0,b<1000000,b=b+250000\nc=32,c<1000,c=c+96\n\n",
       }) {
    expect_same_run(dialog);
  }
}

// A random specification: a single expression or a loop, over values that stress the scorers.
std::string random_spec(std::mt19937& random, char variable, int core_size) {
  auto value = [&]() -> std::string {
    switch (random() % 6) {
      case 0:
        return std::to_string(core_size * static_cast<int>(random() % 3));
      case 1:
        return std::to_string(-static_cast<int>(random() % 300));
      case 2:
        return std::to_string(2147483647 - static_cast<int>(random() % 3));
      default:
        return std::to_string(random() % static_cast<unsigned>(core_size + 50));
    }
  };
  if (random() % 3 == 0) return value() + "\n";
  const std::string v(1, variable);
  const int first = static_cast<int>(random() % static_cast<unsigned>(core_size));
  const int count = 1 + static_cast<int>(random() % 4);
  const int step = 1 + static_cast<int>(random() % 97);
  return v + "=" + std::to_string(first) + "," + v + "<" + std::to_string(first + count * step) +
         "," + v + "=" + v + "+" + std::to_string(step) + "\n";
}

TEST(ModelComparison, RandomDialogs) {
  std::mt19937 random(2026);
  for (int run = 0; run < 40; ++run) {
    const int core_size = 1 + static_cast<int>(random() % 4000);
    const int target_size = 1 + static_cast<int>(random() % 300);
    std::string dialog = std::to_string(core_size) + "\n" + std::to_string(target_size) + "\n";
    const int generators = 1 + static_cast<int>(random() % 3);
    char variable = 'a';
    for (int g = 0; g < generators; ++g) {
      if (g > 0) dialog += random_spec(random, variable++, core_size);
      // Later increments often repeat the first generator's, as in "b=a" bombers.
      dialog += g > 0 && random() % 2 == 0 ? "a\n" : random_spec(random, variable++, core_size);
    }
    dialog += "\n";
    expect_same_run(dialog);
  }
}

TEST(ModelComparison, ExpressionErrorAfterScoredCandidates) {
  // The error ends the run only after every candidate before it has been offered to the table.
  expect_same_run("\n\na=1,a<300,a=a+1\nb=0,b<3,b=b+1\na*(b<2)+c/(a<299)\n\n");
}

}  // namespace
}  // namespace bombsight
