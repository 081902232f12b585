# Wraps the CMake presets. `make run` plays the game, `make test` runs every
# test under AddressSanitizer and UBSan and then, when clang is there, each
# fuzz target for a few seconds; `make fuzz` runs the fuzz targets longer
# (FUZZ_SECONDS each); `make bench` runs the benchmarks.
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 120

# ccache (the compiler launcher when it is installed) hashes paths under the
# checkout relative to it and leaves the build folder out of the hash, so a
# second clone on the same machine (CI's) reuses the first one's objects.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps run test test-build fuzz fuzz-build bench build clean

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

test: test-build
	@ctest --preset asan -j $(JOBS)
	@if command -v clang++ >/dev/null; then $(MAKE) --no-print-directory fuzz-build && ctest --preset fuzz -j $(JOBS); \
	else echo "make test: no clang++, fuzz targets skipped"; fi

test-build: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)

fuzz-build: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	QUORVEL_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset fuzz -j $(JOBS)

bench: deps
	@cmake --preset release -DQUORVEL_BUILD_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build

# The game for the browser: build/web/index.html with quorvel-game.{js,wasm,data}.
# scripts/install-web-deps installs emscripten and builds the libraries once.
# WEB_OPT is the optimisation level of the game's code for the page (-O3).
# At -O1 compiling costs about the same, but the link skips the
# whole-program wasm optimiser (about a minute on one core at -O3, 5 s at
# -O1). CI keeps -O3: an -O1 page failed the browser check's reload step
# twice on a slow machine (the cause is not known yet).
WEB_PORT ?= 8080
WEB_OPT ?= -O3
.PHONY: web web-serve
web:
	@JOBS=$(JOBS) scripts/install-web-deps
	@NODE_PATH=/usr/share/nodejs cmake --preset web \
	  "-DCMAKE_C_FLAGS_RELEASE=$(WEB_OPT) -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=$(WEB_OPT) -DNDEBUG" >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

# Serves build/web on 127.0.0.1 only: http://127.0.0.1:$(WEB_PORT)/
web-serve: web
	cd build/web && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1
