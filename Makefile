# Wraps the CMake presets. `make run` plays the game, `make test` runs every
# test under AddressSanitizer and UBSan, `make bench` runs the benchmarks.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all deps run test bench build clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

run: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target quorvel-game
	./build/release/app/quorvel-game $(ARGS)

test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: deps
	@cmake --preset release -DQUORVEL_BUILD_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build
