# Thin wrapper around CMake: `make run`, `make check`, `make bench`, `make install`, `make deps`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
ARGS ?=
CMAKE_EXTRA ?=
PREFIX ?= /usr/local

.PHONY: all deps configure build run check bench install sanitize format clean

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_EXTRA) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/quillet $(ARGS)

check: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Honours DESTDIR (staged installs) and PREFIX.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: build
	bash bench/run.sh $(BUILD_DIR)

# Tests under AddressSanitizer and UBSan, in a build folder of their own (leak reports are off:
# Qt and fontconfig keep process-wide caches until exit).
sanitize:
	@ASAN_OPTIONS=detect_leaks=0 $(MAKE) check BUILD_DIR=build-sanitize BUILD_TYPE=Debug \
	    CMAKE_EXTRA=-DQUILLET_SANITIZE=ON

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR)
