# Entry points for people and CI. Every target installs what it needs first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
WERROR     := $(if $(CI),ON,OFF)
CMAKE_ARGS ?=

.PHONY: all deps configure build test test-shuffle run asan-configure test-asan test-asan-parsers fuzz bench clean

all: build

deps:
	@bash scripts/install-deps

# CI's builds are thrown away after the run: line tables (-g1) are enough for
# its backtraces, and full debug information costs a third of the compile.
# Its test suites are compiled in batches (HV_UNITY_TESTS): about a third of
# their compile, with the same tests in them.
CI_BUILD_FLAGS := $(if $(CI),-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DHV_UNITY_TESTS=ON)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_WERROR=$(WERROR) $(CI_BUILD_FLAGS) $(CMAKE_ARGS)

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
# Tests that load an installed saver hold two copies of a framework (the one
# they link and the saver's own): identical globals registered twice are
# expected there, so only copies that differ in size are reported.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_odr_violation=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# One clang build serves the sanitizer tests and the fuzzing: everything in it
# carries AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's
# coverage, so CI compiles the tree twice (here and in $(BUILD)), not three
# times. Unoptimised with line tables only, the cheapest compile there is
# (a sixth under full debug information, a quarter under -O1): the sanitizers'
# reports still name file and line. Asserts stay on.
# Warnings stay warnings there: the gcc build holds them to errors, and
# clang's own extra ones (some false, as for an unused variable template that
# only a static_assert names) must not stop the checks. The benchmarks are
# built in $(BUILD) only.
ASAN_FLAGS := -O0 -gline-tables-only
# The sanitizers' records carry about two million pointers the loader must
# relocate at every start of a program or saver: packed (RELR) a start takes
# a third less, and each suite runs as a few GoogleTest shards rather than
# a process a test (HV_TEST_SHARDS).
ASAN_LINK_FLAGS := -Wl,-z,pack-relative-relocs
ASAN_TEST_SHARDS ?= 8

asan-configure: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_C_FLAGS_DEBUG="$(ASAN_FLAGS)" -DCMAKE_CXX_FLAGS_DEBUG="$(ASAN_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(ASAN_LINK_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(ASAN_LINK_FLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$(ASAN_LINK_FLAGS)" -DHV_TEST_SHARDS=$(ASAN_TEST_SHARDS) \
	  -DHV_FUZZ=ON -DHV_BENCH=OFF -DHV_WERROR=OFF $(if $(CI),-DHV_UNITY_TESTS=ON) $(CMAKE_ARGS)

test-asan: asan-configure
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The same for the parsers' and loaders' tests only: the platform (property
# lists, strings, defaults, images, sounds, loader), the entry (image identity,
# manifest, loading), the frameworks (palette, quotes, capture requests) and
# the fuzz targets' replays. The effects', host's and assembled savers' suites
# are left out. The suites run as their shards (the sanitizer build's
# HV_TEST_SHARDS), picked by name from the one list.
ASAN_PARSER_SUITES := PlatformTests SaverBootstrapTests BrandingTests CoreTests
ASAN_PARSER_TARGETS := $(ASAN_PARSER_SUITES) fuzz-replays
empty :=
space := $(empty) $(empty)
ASAN_PARSER_TESTS := ^($(subst $(space),|,$(strip $(ASAN_PARSER_SUITES))))\.shard|Replay$$

test-asan-parsers: asan-configure
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS) --target $(ASAN_PARSER_TARGETS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -R '$(ASAN_PARSER_TESTS)'

# libFuzzer programs, one per parser of outside input (tests/fuzz), in the
# sanitizer build above (after `make test-asan` there is nothing left to
# compile); each fuzzes for FUZZ_SECONDS (all of them, or those named in
# FUZZ_TARGETS).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
# Built but not run unless named in FUZZ_TARGETS: targets whose known crashes
# are being mended elsewhere. Take a name out once its mend has landed.
FUZZ_KNOWN_CRASHING :=

fuzz: asan-configure
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzz-targets
	FUZZ_JOBS=$(JOBS) bash scripts/run-fuzz $(ASAN_BUILD) $(FUZZ_SECONDS) "$(FUZZ_TARGETS)" "$(FUZZ_KNOWN_CRASHING)"

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
