# A thin wrapper over CMake: `make run` builds and starts bombsight, `make test` runs the tests,
# `make windows` cross-builds bombsight.exe and `make test-windows` tests it under Wine, `make web`
# builds the page and `make test-web` tests it in Chromium and Firefox, `make screenshots` takes
# the README's pictures again, `make package` makes the packages, the Windows zip too, and
# `make test-package` checks them.
BUILD := build
SANITIZE_BUILD := build-sanitize
TSAN_BUILD := build-tsan
FUZZ_BUILD := build-fuzz
WINDOWS_BUILD := build-windows
# A Linux build of the whole-program tests, which run the Windows programs under Wine.
WINE_TEST_BUILD := $(WINDOWS_BUILD)/wine
WEB_BUILD := build-web
FUZZ_SECONDS ?= 60
# An earlier bombsight for `make bench` to time beside this one, say one built from the commit a
# change starts from: make bench BASELINE=../base/build/bombsight
BASELINE ?=
JOBS := $(shell nproc)
PREFIX ?= /usr/local

# Each target first installs the Debian packages it needs and lacks (cmake/needs.sh holds the one
# list of them), so that a fresh machine needs nothing but `make run` or `make test`; a target
# whose tests drive a browser, the Node packages of those tests too, in the build folder of those
# tests.
needs_folder_test := $(BUILD)
needs_folder_test-sanitize := $(SANITIZE_BUILD)
needs_folder_test-web := $(WEB_BUILD)
needs-%:
	@bash cmake/needs.sh $* $(needs_folder_$*)

# The package installs must not run side by side.
.NOTPARALLEL:

.PHONY: all run test test-sanitize test-tsan test-cluster windows test-windows web test-web \
  screenshots package test-package bench bench-build install fuzz clean

all: needs-build
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: needs-run all
	@./$(BUILD)/bombsight

# Every test but those of the packages, which need `make package` first.
test: needs-test all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE package

test-sanitize: needs-test-sanitize
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOMBSIGHT_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -LE package

# The tests of the search's threads and of what they share (the tests labelled threads) under
# ThreadSanitizer.
test-tsan: needs-test-tsan
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOMBSIGHT_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target parallel_search_test score_memo_test \
	  pair_worlds_test
	ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L threads

# The README's recipes for one search on many machines, word for word, on a real sshd with two
# accounts and a real one-node Slurm, all started on 127.0.0.1 and stopped again by the test: every
# merge against the whole search, byte for byte. As root: it makes the accounts and starts sshd.
test-cluster: needs-test-cluster all
	bash tests/cluster_test.sh $(BUILD)/bombsight README.md

# bombsight.exe, a 64-bit Windows console program, cross-built with MinGW-w64; bombsight-model.exe
# beside it for the comparison tests. Its zip goes beside the Linux packages.
windows: needs-windows
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBOMBSIGHT_TESTS=OFF -DBOMBSIGHT_PACKAGE_DIR=$(CURDIR)/$(BUILD) \
	  >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target bombsight bombsight-model

# The whole-program tests again, on the Windows programs under Wine, and the break key on Wine's
# console. The Linux program writes the report that the Windows program's must equal.
test-windows: needs-test-windows all windows
	@cmake -S . -B $(WINE_TEST_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DBOMBSIGHT_WINDOWS_BUILD=$(CURDIR)/$(WINDOWS_BUILD) \
	  -DBOMBSIGHT_LINUX_BINARY=$(CURDIR)/$(BUILD)/bombsight >/dev/null
	@cmake --build $(WINE_TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(WINE_TEST_BUILD) --output-on-failure -j $(JOBS)

# bombsight.html, the page: the engine compiled to WebAssembly by Debian's emscripten, inlined in
# one file with the page's script. Debian's emscripten finds its Node modules through NODE_PATH.
# Its first build fills emscripten's cache, which takes a few minutes. The report's pictures take
# stb_image_write.h from the system's headers, where emscripten's CMake does not look.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
web: needs-web
	@$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DSTB_INCLUDE_DIR=/usr/include/stb >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The page in headless Chromium and in headless Firefox, opened from disk, against the Linux
# program: rankings, progress lines, stop and continue, the console's refusals, and nothing loaded
# from elsewhere.
test-web: needs-test-web all web
	NODE_PATH=$(CURDIR)/$(WEB_BUILD)/browser/node_modules node tests/web_page_test.mjs \
	  $(WEB_BUILD)/bombsight.html $(BUILD)/bombsight $(WEB_BUILD)/test

# The screenshots of doc/ that the README shows, taken anew in headless Chromium from this build's
# report and page, and beside them doc/screenshots.txt, the digest of what drew each, which
# `make test` holds them to.
screenshots: needs-test-web all web
	NODE_PATH=$(CURDIR)/$(WEB_BUILD)/browser/node_modules node doc/screenshots.mjs make \
	  $(BUILD)/bombsight $(WEB_BUILD)/bombsight.html

# The Debian package and the tarball, made by CPack in $(BUILD), and the Windows zip, made from
# the Windows build and put beside them; the tarball and the zip carry the page.
package: needs-package all windows web
	@cmake -S . -B $(BUILD) -DBOMBSIGHT_WEB_PAGE=$(CURDIR)/$(WEB_BUILD)/bombsight.html >/dev/null
	@cmake -S . -B $(WINDOWS_BUILD) -DBOMBSIGHT_WEB_PAGE=$(CURDIR)/$(WEB_BUILD)/bombsight.html >/dev/null
	cmake --build $(BUILD) --target package
	cmake --build $(WINDOWS_BUILD) --target package

# Checks the packages without installing them: unpacked, the Debian package by lintian, and the
# zip's program under Wine.
test-package: needs-test-package package
	ctest --test-dir $(BUILD) --output-on-failure -L package

# Micro-benchmarks of the scorers, the share of each simulation the fast scorers go through, how fast
# the status line counts candidates, the report's page of each search, then whole searches timed
# against bombsight-model, the same program scoring cell by cell on one thread; then what a save of a
# kept search (--state) costs, and the same searches with and without one; then each search cut
# into four slices against the whole; then each search on 1, 2, 4, ... threads up to every usable
# CPU.
# `make bench-build` only builds them, as CI does, so that they keep up with the code they measure.
bench-build: needs-bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBOMBSIGHT_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target scorer_bench moves_bench count_bench report_bench \
	  compare_programs bombsight bombsight-model state_bench state_cost slice_cost thread_scaling

bench: bench-build
	./$(BUILD)/bench/scorer_bench
	./$(BUILD)/bench/moves_bench
	./$(BUILD)/bench/count_bench
	./$(BUILD)/bench/report_bench
	./$(BUILD)/bench/compare_programs $(BUILD)/bombsight $(BUILD)/bombsight-model \
	  $(if $(BASELINE),7 $(BASELINE))
	./$(BUILD)/bench/state_bench
	./$(BUILD)/bench/state_cost $(BUILD)/bombsight
	./$(BUILD)/bench/slice_cost $(BUILD)/bombsight
	./$(BUILD)/bench/thread_scaling $(BUILD)/bombsight

# Installs bin/bombsight, share/man/man1/bombsight.1, and README.md and LICENSE in
# share/doc/bombsight under PREFIX: the tarball's tree.
install: needs-install all
	cmake --install $(BUILD) --prefix $(PREFIX)

# $(call run_fuzzer,name,longest input): runs fuzz/name_fuzz on $(FUZZ_BUILD)/corpus/name.
define run_fuzzer
	@mkdir -p $(FUZZ_BUILD)/corpus/$(1) $(FUZZ_BUILD)/findings
	@cp fuzz/corpus/$(1)/* $(FUZZ_BUILD)/corpus/$(1)/
	$(FUZZ_BUILD)/fuzz/$(1)_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=$(2) \
	  $(if $(wildcard fuzz/$(1).dict),-dict=fuzz/$(1).dict) -artifact_prefix=$(FUZZ_BUILD)/findings/$(1)- -print_final_stats=1 \
	  $(FUZZ_BUILD)/corpus/$(1)
endef

# Builds the libFuzzer targets with clang++ and runs each for FUZZ_SECONDS on a working copy of the
# seed corpus in fuzz/corpus, which stays untouched; an input that fails is saved in
# $(FUZZ_BUILD)/findings and ends make with an error.
fuzz: needs-fuzz
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOMBSIGHT_FUZZ=ON \
	  -DBOMBSIGHT_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target evaluate_fuzz dialog_fuzz score_fuzz \
	  state_fuzz
	$(call run_fuzzer,evaluate,127)
	$(call run_fuzzer,dialog,4096)
	$(call run_fuzzer,score,256)
	$(call run_fuzzer,state,4096)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)
