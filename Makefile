# Short commands on top of CMake. Each target builds only the programs it
# runs; CMAKE_FLAGS passes options to CMake (CMAKE_FLAGS=-DKALVO_PORTABLE=ON).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# CMake's own make calls, under this one, print no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) > /dev/null
# Builds the programs named: $(call build-programs,kalvo kalvo-soak).
build-programs = cmake --build $(BUILD) -j $(JOBS) --target $(1)

.PHONY: all build configure run test bench bench-perft bench-eval perft-deep fuzz fuzz-build fuzz-ci soak tables \
	tables-verify clean

all: build

# The engine and the tools need a compiler, CMake and Fathom, which the
# script installs when run as root and names otherwise; GoogleTest is left
# to the tests.
configure:
	@bash .ci/install-deps engine
	@$(CONFIGURE)

# Every program: the engine, the tools, and the tests when GoogleTest is there.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@$(call build-programs,kalvo)
	@$(BUILD)/kalvo

# The tests need GoogleTest: installed through the CI's script when run as
# root, otherwise the script names the packages to install.
test:
	@bash .ci/install-deps
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

perft-deep:
	@bash .ci/install-deps
	@$(CONFIGURE)
	@$(call build-programs,kalvo-perft-deep)
	@$(BUILD)/tests/kalvo-perft-deep

bench-perft: configure
	@$(call build-programs,kalvo)
	@tools/bench_perft.sh $(BUILD)/kalvo

bench: configure
	@$(call build-programs,kalvo)
	@$(BUILD)/kalvo bench

# Endgame tables: every class into tables/, then a check of the files.
tables: configure
	@$(call build-programs,kalvo-tablegen)
	@$(BUILD)/tools/kalvo-tablegen -o tables

tables-verify: configure
	@$(call build-programs,kalvo-tablegen)
	@$(BUILD)/tools/kalvo-tablegen --verify -o tables

clean:
	rm -rf build build-*

# Fuzzing with libFuzzer (clang): every target runs FUZZ_SECONDS on a working
# copy of its seed corpus.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = $(basename $(notdir $(wildcard fuzz/fuzz_*.cpp)))
fuzz-build:
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKALVO_FUZZ=ON > /dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)

fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t && \
	  echo "== $$t for $(FUZZ_SECONDS) s" && \
	  mkdir -p build-fuzz/artifacts/$$t && \
	  build-fuzz/fuzz/$$t build-fuzz/corpus/$$t fuzz/corpus/$$t -artifact_prefix=build-fuzz/artifacts/$$t/ -max_total_time=$(FUZZ_SECONDS) \
	    -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 > build-fuzz/$$t.log 2>&1; \
	  status=$$?; tail -n 12 build-fuzz/$$t.log; [ $$status -eq 0 ] || exit 1; \
	done

# The short run of CI: every target from its seeds alone with a fixed random
# seed, so a run repeats what an earlier run of the same length explored.
FUZZ_CI_SECONDS ?= 45
fuzz-ci: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  rm -rf build-fuzz/ci-corpus/$$t && mkdir -p build-fuzz/ci-corpus/$$t && \
	  echo "== $$t for $(FUZZ_CI_SECONDS) s" && \
	  mkdir -p build-fuzz/artifacts/$$t && \
	  build-fuzz/fuzz/$$t build-fuzz/ci-corpus/$$t fuzz/corpus/$$t -artifact_prefix=build-fuzz/artifacts/$$t/ -seed=1 -max_total_time=$(FUZZ_CI_SECONDS) \
	    -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 > build-fuzz/$$t.ci.log 2>&1; \
	  status=$$?; grep -E '^(stat::number_of_executed_units|SUMMARY)' build-fuzz/$$t.ci.log; \
	  [ $$status -eq 0 ] || { tail -n 40 build-fuzz/$$t.ci.log; exit 1; }; \
	done

# Soak tests through the protocols (not part of make test).
SOAK_GAMES ?= 200
soak: configure
	@$(call build-programs,kalvo kalvo-soak)
	@$(BUILD)/tools/kalvo-soak $(BUILD)/kalvo xboard 700
	@$(BUILD)/tools/kalvo-soak $(BUILD)/kalvo uci $(SOAK_GAMES) 2000 20

# Evaluations per second over the perft suite positions, pawn hash warm.
bench-eval: configure
	@$(call build-programs,evalbench)
	@$(BUILD)/tools/evalbench tests/data/perftsuite.epd
