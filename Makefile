# Thin wrapper around CMake: `make run`, `make check`, `make bench`, `make fuzz`, `make install`,
# `make deps` (every package of the three parts below: deps-build for building and running,
# deps-check for `make check`, deps-fuzz for the fuzz targets).
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
ARGS ?=
CMAKE_EXTRA ?=
PREFIX ?= /usr/local
# The fuzz targets build with clang in a folder of their own; `make fuzz` gives each target
# FUZZ_SECONDS, `make check` FUZZ_CHECK_SECONDS.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CHECK_SECONDS ?= 3

.PHONY: all deps deps-build deps-check deps-fuzz configure build run check bench fuzz fuzz-build install \
    install-debug sanitize format clean

all: build

deps: deps-build deps-check deps-fuzz

deps-build:
	@bash tools/install-deps.sh build

deps-check:
	@bash tools/install-deps.sh check

deps-fuzz:
	@bash tools/install-deps.sh fuzz

configure: deps-build
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/quillet $(ARGS)

check: deps-check build fuzz-build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	bash tests/fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_CHECK_SECONDS)

# Honours DESTDIR (staged installs) and PREFIX. The binary is installed stripped;
# install-debug keeps its debugging information.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

install-debug: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The window rows need Xvfb and xdotool, which the check part brings.
bench: deps-check build
	bash bench/run.sh $(BUILD_DIR)

fuzz-build: deps-fuzz
	@cmake -S tests/fuzz -B $(FUZZ_BUILD_DIR) -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)

fuzz: fuzz-build
	bash tests/fuzz/run.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

# Tests under AddressSanitizer and UBSan, in a build folder of their own (leak reports are off:
# Qt and fontconfig keep process-wide caches until exit); the end-to-end runs' time limits are
# stretched by E2E_TIME_SCALE for the slower build.
sanitize:
	@ASAN_OPTIONS=detect_leaks=0 E2E_TIME_SCALE=4 $(MAKE) check BUILD_DIR=build-sanitize BUILD_TYPE=Debug \
	    CMAKE_EXTRA=-DQUILLET_SANITIZE=ON

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
