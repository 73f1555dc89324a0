# A thin wrapper over CMake: `make run` builds and starts bombsight, `make test` runs every test.
BUILD := build
SANITIZE_BUILD := build-sanitize
JOBS := $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all run test test-sanitize clean

all:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: all
	@./$(BUILD)/bombsight

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOMBSIGHT_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
