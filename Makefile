# Tavolix: build, run and test. Everything the build needs is installed by scripts/install-deps.sh.
SHELL := /bin/bash
ROOT := $(CURDIR)
BUILD := $(ROOT)/build
NATIVE := $(BUILD)/native
JOBS ?= $(shell nproc)
export JOBS
# Line tables are all the sanitizers' reports need.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"

.PHONY: all deps host native win build test test-native test-win run screens bench fuzz format clean

all: build

deps:
	@scripts/install-deps.sh

# Which Windows build runs here, in one line; stops at once when a forced choice cannot run.
host: deps
	@source scripts/wine-env.sh && wine_build_line

$(NATIVE)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(NATIVE) $(CMAKE_FLAGS) -DTAVOLIX_FUZZ=ON

native: deps $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j $(JOBS)

# The 32-bit product always; where this host cannot run it, also the x86-64 build that the
# Wine tests, run, screens and bench then use (scripts/wine-env.sh decides).
win: deps
	scripts/build-win.sh

build: host native win

test-native: native
	cd $(NATIVE) && ctest --output-on-failure

test-win: win
	scripts/with-wine.sh bash -c 'cd "$$TV_WIN_BUILD" && ctest --output-on-failure'

test: build
	scripts/run-tests.sh

run: host win
	scripts/run.sh $(ARGS)

screens: host win
	scripts/screens.sh

bench: build
	scripts/bench.sh

fuzz: native
	scripts/fuzz.sh $(FUZZ_SECONDS)

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
