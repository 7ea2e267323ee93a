# make run   - release build, demo data, the game in a window (under Xvfb without a display)
# make test  - sanitizer build, every test and every fuzz corpus replay, then
#              make tsan and make plain
# make tsan  - ThreadSanitizer build of the tests that start threads, run
# make plain - build without sanitizers (the pools ASan builds switch off),
#              every test and every fuzz corpus replay
# make bench - release build of the benchmarks, run them all
# make fuzz  - clang + libFuzzer build of the fuzz targets (TinyXML built from
#              Debian's source package), then every target fuzzed in a normal
#              and a long-input pass (tools/run-fuzz.sh; FUZZ_SECONDS,
#              FUZZ_LONG_SECONDS, FUZZ_JOBS, FUZZ_TARGETS); FUZZ_RUN=0 only builds
JOBS ?= $(shell nproc)
TEST_DIR := build/test
REL_DIR := build/release
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
TSAN_DIR := build/tsan
PLAIN_DIR := build/plain

.PHONY: all deps test tsan plain run bench fuzz clean

all: run

deps:
	@bash tools/install-deps.sh

$(TEST_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON

test: deps $(TEST_DIR)/CMakeCache.txt
	cmake --build $(TEST_DIR) -j $(JOBS)
	bash tools/run-tests.sh $(TEST_DIR)
	$(MAKE) --no-print-directory tsan
	$(MAKE) --no-print-directory plain

$(TSAN_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DKIV_TSAN=ON

tsan: deps $(TSAN_DIR)/CMakeCache.txt
	cmake --build $(TSAN_DIR) -j $(JOBS)
	bash tools/run-tests.sh $(TSAN_DIR)

$(PLAIN_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(PLAIN_DIR) -DCMAKE_BUILD_TYPE=Debug

plain: deps $(PLAIN_DIR)/CMakeCache.txt
	cmake --build $(PLAIN_DIR) -j $(JOBS)
	bash tools/run-tests.sh $(PLAIN_DIR)

$(REL_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(REL_DIR) -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF

run: deps $(REL_DIR)/CMakeCache.txt
	cmake --build $(REL_DIR) -j $(JOBS)
	bash tools/run-game.sh $(REL_DIR)

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DKIV_TESTS=OFF -DKIV_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bash tools/run-benches.sh $(BENCH_DIR)

FUZZ_RUN ?= 1
fuzz: deps
	bash tools/fuzz/tinyxml-source.sh $(FUZZ_DIR)/tinyxml-src
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DKIV_FUZZ=ON -DKIV_SANITIZE=ON \
	  -DKIV_TINYXML_SOURCE=$(abspath $(FUZZ_DIR))/tinyxml-src
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@if [ "$(FUZZ_RUN)" != 0 ]; then bash tools/run-fuzz.sh $(FUZZ_DIR); fi

clean:
	rm -rf build
