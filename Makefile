# Tavolix: build, run and test. Everything the build needs is installed by scripts/install-deps.sh.
SHELL := /bin/bash
ROOT := $(CURDIR)
BUILD := $(ROOT)/build
NATIVE := $(BUILD)/native
WIN := $(BUILD)/win
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps native win build test test-native test-win run screens bench fuzz format clean

all: build

deps:
	@scripts/install-deps.sh

$(NATIVE)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(NATIVE) $(CMAKE_FLAGS) -DTAVOLIX_FUZZ=ON

$(WIN)/CMakeCache.txt:
	cmake -S . -B $(WIN) $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/mingw-i686.cmake

native: deps $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j $(JOBS)

win: deps $(WIN)/CMakeCache.txt
	cmake --build $(WIN) -j $(JOBS)

build: native win

test-native: native
	cd $(NATIVE) && ctest --output-on-failure

test-win: win
	scripts/with-wine.sh bash -c 'cd $(WIN) && ctest --output-on-failure'

test: build
	scripts/run-tests.sh

run: win
	scripts/run.sh $(ARGS)

screens: win
	scripts/screens.sh

bench: build
	scripts/bench.sh

fuzz: native
	scripts/fuzz.sh $(FUZZ_SECONDS)

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
