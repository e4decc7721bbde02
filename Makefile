# The two set-up commands: `make demo` renders the bundled example, `make test` builds and runs
# every test, once normally and once under AddressSanitizer and UndefinedBehaviorSanitizer.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-asan
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps build test test-normal test-sanitize demo install clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

test-normal: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS) --timeout 600

test-sanitize: deps
	CC=clang CXX=clang++ cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DKIV_SANITIZE=ON -DKIV_FUZZ=ON -DKIV_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j$(JOBS) --timeout 900

test: test-normal test-sanitize

demo: build
	./scripts/demo.sh $(BUILD)

# kivqr to $(PREFIX)/bin, the libraries, headers, CMake package and pkg-config file beside it.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) out
