#pragma once

#include <cstdio>
#include <cstring>

#include "frontend/dialog.h"

// The players' searches the benchmarks time: W1 to W4 share one step among all bombers (or have
// just one), M1 to M8 give each bomber a step of its own.
namespace bombsight {

struct Workload {
  const char* name;
  const char* dialog;
};

inline constexpr Workload workloads[] = {
    {"W1 every step of the standard core", "\n\nc=1,c<8000,c=c+1\n\n"},
    {"W2 two bombs per step", "\n\na=1,a<1000,a=a+1\nb=200,b<8000,b=b+400\na\n\n"},
    {"W3 a large core", "55440\n100\nc=1,c<8000,c=c+1\n\n"},
    {"W4 a small core, 640 000 candidates", "800\n10\na=1,a<800,a=a+1\nb=1,b<800,b=b+1\na\n\n"},
    {"M1 two bombers, own steps",
     "\n\na=1,a<8000,a=a+50\nb=0,b<8000,b=b+1000\nc=2,c<8000,c=c+50\n\n"},
    {"M2 the same on a small core",
     "800\n20\na=1,a<800,a=a+5\nb=0,b<800,b=b+25\nc=2,c<800,c=c+5\n\n"},
    {"M3 three bombers, own steps",
     "\n\na=1,a<8000,a=a+500\nb=50,b<8000,b=b+2500\nc=2,c<8000,c=c+500\nd=50,d<8000,d=d+2500\n"
     "e=3,e<8000,e=e+1000\n\n"},
    {"M4 three bombers, own steps, small core",
     "800\n10\na=1,a<800,a=a+67\nb=0,b<800,b=b+100\nc=2,c<800,c=c+67\nd=0,d<800,d=d+100\n"
     "e=3,e<800,e=e+197\n\n"},
    // Every loop's values are their own negations modulo the core, so that most candidates meet
    // their mirror images later in the search.
    {"M5 three bombers, own steps, mirror images",
     "800\n10\na=371,a<430,a=a+2\nb=0,b<800,b=b+160\nc=381,c<420,c=c+2\nd=80,d<800,d=d+160\n"
     "e=391,e<410,e=e+6\n\n"},
    // The second bomber's offsets in steps of 37: few candidates share a pair of bombers.
    {"M6 three bombers, own steps, pairs seldom shared",
     "\n\na=1,a<8000,a=a+1000\nb=50,b<1000,b=b+37\nc=2,c<8000,c=c+1000\nd=50,d<8000,d=d+2500\n"
     "e=3,e<8000,e=e+1000\n\n"},
    // The third bomber's loops innermost and long: each world of the first two serves 128
    // candidates, each of the first and third 32.
    {"M7 three bombers, own steps, pairs shared by many",
     "\n\na=1,a<8000,a=a+1000\nb=1000,b<8000,b=b+2000\nc=3,c<8000,c=c+1000\nd=100,d<8000,d=d+1000\n"
     "e=7,e<8000,e=e+500\n\n"},
    // The third bomber's offset and step follow from the first two bombers' values: no two
    // candidates share a pair of bombers.
    {"M8 three bombers, own steps, no pair shared",
     "\n\na=1,a<8000,a=a+250\nb=50,b<8000,b=b+249\nc=2,c<8000,c=c+251\nb*7+c*13+a*5\n"
     "b*11+c*3+a*17+1\n\n"},
};

// Whether a benchmark's command line asks for the workload: every one without arguments, else
// those whose names start with one of the arguments.
inline bool asked_for(const Workload& w, int argc, char** argv) {
  bool wanted = argc == 1;
  for (int i = 1; i < argc; ++i) {
    wanted = wanted || std::strncmp(w.name, argv[i], std::strlen(argv[i])) == 0;
  }
  return wanted;
}

// The run the workload's dialog sets up; the prompts go to `nowhere`.
inline RunSetup setup_of(const Workload& w, std::FILE* nowhere) {
  std::FILE* dialog = fmemopen(const_cast<char*>(w.dialog), std::strlen(w.dialog), "r");
  DialogInput input(dialog);
  const RunSetup run = run_dialog(input, nowhere);
  std::fclose(dialog);
  return run;
}

}  // namespace bombsight
