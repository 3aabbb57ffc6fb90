# Entry points: `make run` builds the release configuration of the program and runs the main job;
# `make test` builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
# then runs them again under ThreadSanitizer; `make bench` builds the benchmarks in the release
# configuration and runs each once, briefly, listing their ratios against their baselines.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/asan
TSAN_DIR := build/tsan

.PHONY: deps run screenshot test bench fuzz build-release build-bench build-test build-tsan clean

deps:
	@bash tools/install-deps.sh

# The program alone (and its resources): the benchmarks are built by build-bench.
build-release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARY_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target tessary

# The benchmarks are built in the release tree only: no test runs them.
build-bench: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARY_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target benchmarks

build-test: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE=ON -DTESSARY_WERROR=ON -DTESSARY_BENCH=OFF >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# The same tests again under ThreadSanitizer, for the code that threads share.
build-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARY_TSAN=ON -DTESSARY_WERROR=ON -DTESSARY_BENCH=OFF >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)

run: build-release
	@bash tools/run-main.sh $(RELEASE_DIR)

# The README's pictures: the main job on a virtual display, whatever display there is,
# then the views (scene table, routers, colour diagram, Light-over-Time curve, a report's
# first page) drawn by the picture program on a virtual display of its own.
screenshot: build-release
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target tessary-pictures
	@env -u DISPLAY -u WAYLAND_DISPLAY bash tools/run-main.sh $(RELEASE_DIR)
	@mkdir -p docs && cp build/screenshot.png docs/screenshot.png
	@echo "docs/screenshot.png updated"
	@env -u DISPLAY -u WAYLAND_DISPLAY bash tools/pictures/take-pictures.sh $(RELEASE_DIR) docs
	@echo "docs/*.png updated"

# Each benchmark program once, for at least BENCH_MIN_TIME seconds a benchmark (those with a
# fixed number of iterations run just those); results also in build/release/bench-results.
BENCH_MIN_TIME ?= 0.05
bench: build-bench
	@bash tools/run-benchmarks.sh $(RELEASE_DIR) $(BENCH_MIN_TIME)

test: build-test build-tsan
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)
	@cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS)

# Every reader of outside input under libFuzzer, FUZZ_SECONDS each (clang, in build/fuzz).
# FUZZ_SEED fixes libFuzzer's random seed (CI's short runs); unset, each run picks its own.
FUZZ_SECONDS ?= 60
FUZZ_SEED ?=
fuzz: deps
	@bash tools/install-deps.sh clang libclang-rt-14-dev
	@FUZZ_SEED=$(FUZZ_SEED) bash tools/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf build
