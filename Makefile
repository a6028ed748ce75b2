# Entry points for people and CI. Every target installs what it needs first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)
CMAKE_ARGS ?=

.PHONY: all deps configure build test test-shuffle run test-asan test-asan-parsers fuzz bench clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_WERROR=$(WERROR) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every GoogleTest program in one process, whole and then shuffled with
# SHUFFLE_SEED (a new one each time unless given; a failure names it).
SHUFFLE_SEED ?= $(shell echo $$(( $$(date +%s) % 99999 + 1 )))

test-shuffle: build
	TEST_JOBS=$(JOBS) bash scripts/run-test-binaries $(BUILD) $(SHUFFLE_SEED)

run: build
	@bash scripts/run-saver $(BUILD)

# Leak reports are off: loaded images and process-wide records live until the
# process ends by design, and fontconfig keeps its own caches. The build runs
# sanitized generators too, so the options hold for it as well.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_WERROR=$(WERROR) $(CMAKE_ARGS)
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The same for the parsers' and loaders' tests only: the platform (property
# lists, strings, defaults, images, sounds, loader), the entry (image identity,
# manifest, loading), the frameworks (palette, quotes, capture requests) and
# the fuzz targets' replays. The effects', host's and assembled savers' suites
# are left out.
ASAN_PARSER_TARGETS := PlatformTests SaverBootstrapTests BrandingTests CoreTests fuzz-replays

test-asan-parsers: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_WERROR=$(WERROR) $(CMAKE_ARGS)
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(ASAN_PARSER_TARGETS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -E '^HostWindowRun$$|_NOT_BUILT$$'

# libFuzzer programs, one per parser of outside input (tests/fuzz), in a clang
# build of their own where everything carries coverage and the sanitizers;
# each fuzzes for FUZZ_SECONDS (all of them, or those named in FUZZ_TARGETS).
# Warnings stay warnings there: the gcc builds hold them to errors, and
# clang's own extra ones (some false, as for an unused variable template that
# only a static_assert names) must not stop the fuzzing.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
# Built but not run unless named in FUZZ_TARGETS: targets whose known crashes
# are being mended elsewhere. Take a name out once its mend has landed.
FUZZ_KNOWN_CRASHING :=

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DHV_FUZZ=ON -DHV_WERROR=OFF $(CMAKE_ARGS)
	$(SANITIZER_ENV) cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-targets
	FUZZ_JOBS=$(JOBS) bash scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) "$(FUZZ_TARGETS)" "$(FUZZ_KNOWN_CRASHING)"

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
