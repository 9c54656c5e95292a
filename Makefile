# Short commands on top of CMake.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test bench bench-perft perft-deep sanitize fuzz tables format clean

all: build

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/kalvo

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

perft-deep: build
	@cmake --build $(BUILD) --target kalvo-perft-deep -j $(JOBS)
	@$(BUILD)/tests/kalvo-perft-deep

bench-perft: build
	@tools/bench_perft.sh $(BUILD)/kalvo

bench: build
	@$(BUILD)/kalvo bench

clean:
	rm -rf build build-*
