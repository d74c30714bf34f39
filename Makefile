# The newcomer's entry points: `make play` and `make test`.
JOBS ?= $(shell nproc)
PLAY_DIR ?= $(CURDIR)/build/play-data

.PHONY: setup play test bench bench-micro bench-callgrind bench-test-time bench-backend bench-backend-faults balance build package format clean \
  fuzz soak

setup:
	@scripts/setup

build/release/CMakeCache.txt: | setup
	@cmake --preset release >/dev/null

build/asan/CMakeCache.txt: | setup
	@cmake --preset asan >/dev/null

build: build/release/CMakeCache.txt
	@scripts/test build/release $(JOBS) --build-only --target chainline --target chainline-backend

# With a display the game opens its window on the player's own save; without one it plays a
# headless autoplay demo in a fresh folder.
play: build
	@rm -rf $(PLAY_DIR)
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  scripts/play build/release $(PLAY_DIR); \
	else \
	  scripts/play build/release $(PLAY_DIR) --headless --autoplay --data-dir $(PLAY_DIR) --races 4 --policy careful; \
	fi

# The Debian packages of the game and the backend, in build/package/.
package: build/release/CMakeCache.txt
	@cmake --build build/release -j $(JOBS) --target chainline chainline-backend chainline_icons
	@cd build/release && cpack -G DEB -B $(CURDIR)/build/package >/dev/null
	@ls build/package/*.deb

# The designer's report: every level x rider x policy over 30 seeds, in build/balance/.
balance: build
	./build/release/chainline balance --out build/balance

# Quiet: a progress line, then compiler messages, failed tests with their output, skipped tests
# and the summary; the whole output is kept in build/asan/build.log and build/asan/test.log.
test: build/asan/CMakeCache.txt
	@scripts/test build/asan $(JOBS)

# The speed figures beside their goals, whole processes as a player runs them (bench/README.md);
# BENCH_ARGS, e.g. "--core 5 --runs 5 --verbose". The two slow figures come from the targets below.
BENCH_ARGS ?=
bench: build
	@scripts/bench-figures build/release $(BENCH_ARGS)

# Instructions per racing second under callgrind: 40 careful races, a few minutes.
bench-callgrind: build
	@scripts/bench-callgrind build/release

# make test from a fresh clone on two cores (TEST_CORES), build included: the CI figure.
TEST_CORES ?= 0,1
bench-test-time: build/release/CMakeCache.txt
	@scripts/bench-test-time build/release $(TEST_CORES)

# The Google Benchmark programs of bench/, each run once.
bench-micro: build/release/CMakeCache.txt
	@cmake --build build/release -j $(JOBS)
	@for b in build/release/bench_*; do echo "== $$b"; $$b; done

# The backend alone and the cluster (scripts/cluster) against nginx's static reply, with wrk
# (bench/README.md); wrk is installed for them alone.
bench-backend: build/release/CMakeCache.txt
	@scripts/setup --bench
	@cmake --build build/release -j $(JOBS) --target chainline-backend
	@bench/backend/wrk_vs_nginx.sh
	@bench/backend/cluster_bench.sh

# The cluster's fault runs: an instance killed under load, PostgreSQL restarted, slow sockets.
bench-backend-faults: build/release/CMakeCache.txt
	@scripts/setup --bench
	@cmake --build build/release -j $(JOBS) --target chainline-backend
	@bench/backend/cluster_faults.sh

# Every reader under libFuzzer (clang, with AddressSanitizer and UndefinedBehaviorSanitizer) for
# FUZZ_SECONDS each; `make test` replays the corpora and the kept findings (fuzz/README.md).
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/setup --fuzz
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCHAINLINE_SANITIZE=ON \
	  -DCHAINLINE_FUZZ=ON -DCHAINLINE_TESTS=OFF >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target chainline_fuzzers
	@scripts/fuzz build/fuzz $(FUZZ_SECONDS)

# SIGKILL at random instants of headless autoplay against the reference backend, SOAK_KILLS
# times, checking the data folder after each kill and each clean run that follows.
SOAK_KILLS ?= 1000
soak: build
	@scripts/soak build/release $(SOAK_KILLS)

format: setup
	@python3 tools/format.py

clean:
	rm -rf build
