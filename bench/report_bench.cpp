// What a report costs: each workload's search is run, then its page is written (best of three),
// and the time and the size of the page are printed. Two more searches stretch the page's
// bounds: the largest core, drawn a dot for 131,072 cells and to 131,072 bombs, and ten bombers
// whose patterns are drawn whole to 80,000 bombs.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/workloads.h"
#include "expr/evaluate.h"
#include "report/report_page.h"
#include "search/search.h"

int main(int argc, char** argv) {
  using namespace bombsight;
  std::vector<Workload> searches(std::begin(workloads), std::end(workloads));
  searches.push_back({"L1 the largest core", "2147483647\n100\nc=1,c<3000,c=c+1\n\n"});
  searches.push_back({"L2 ten bombers, own steps",
                      "\n\na=1,a<40,a=a+2\n800\n3\n1600\n7\n2400\n9\n3200\n11\n4000\n13\n4800\n"
                      "17\n5600\n19\n6400\n21\n7200\n23\n\n"});
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  std::printf("%-38s %12s %10s\n", "workload", "page bytes", "seconds");
  for (const Workload& w : searches) {
    if (!asked_for(w, argc, argv)) continue;
    const RunSetup run = setup_of(w, nowhere);
    BestTable table{};
    Search(run, table, nowhere, Search::Scorers::fastest).run();

    double best = 1e9;
    std::size_t size = 0;
    for (int round = 0; round < 3; ++round) {
      const auto start = std::chrono::steady_clock::now();
      size = report_page(run, table, {}).size();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      best = std::min(best, took.count());
    }
    std::printf("%-38s %12zu %10.3f\n", w.name, size, best);
  }
  std::fclose(nowhere);
}
