# Two entry points: `make run` builds and starts the program on its bundled data,
# `make test` builds and runs every test. Both install missing Debian packages first.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps configure build run test bench clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD)

run: build
	$(BUILD)/bin/trellisgram

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD)

# The whole suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# in its own build folder; with clang present the same build also holds the fuzz targets.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_CXX ?= $(shell command -v clang++ || command -v g++)
SANITIZE_FUZZ ?= $(if $(findstring clang,$(notdir $(SANITIZE_CXX))),ON,OFF)
FUZZ_SECONDS ?= 60
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

.PHONY: configure-sanitize build-sanitize test-sanitize fuzz

configure-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
		-DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) -DTRELLIS_SANITIZE=ON -DTRELLIS_FUZZ=$(SANITIZE_FUZZ) \
		-DTRELLIS_BUILD_BENCH=OFF

build-sanitize: configure-sanitize
	$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD)

test-sanitize: build-sanitize
	cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure --timeout 1800 -j2

# Runs every fuzz target for FUZZ_SECONDS on a copy of its seed corpus (the seeds in
# the source tree stay as they are) and prints its executions; a crash prints the
# report and leaves the failing input in $(SANITIZE_BUILD)/fuzz-runs.
FUZZ_TARGETS = number_list history tickets_scan tickets_rewrites condition_lists plain_list_import ini_file change_journal

fuzz: configure-sanitize
	@test "$(SANITIZE_FUZZ)" = ON || { echo "make fuzz needs clang++"; exit 1; }
	cmake --build $(SANITIZE_BUILD) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@set -e; runs=$(CURDIR)/$(SANITIZE_BUILD)/fuzz-runs; mkdir -p $$runs; \
	for target in $(FUZZ_TARGETS); do \
		name=fuzz_$$target; t=$(CURDIR)/$(SANITIZE_BUILD)/fuzz/$$name; corpus=$$runs/$$name-corpus; \
		mkdir -p $$corpus; cp $(CURDIR)/tests/fuzz/corpus/$$target/* $$corpus/; \
		echo "== $$name, $(FUZZ_SECONDS) s"; \
		if (cd $$runs && $(SANITIZER_ENV) $$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-timeout=20 -rss_limit_mb=4096 $$corpus > $$name.log 2>&1); then \
			grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' $$runs/$$name.log; \
		else tail -n 80 $$runs/$$name.log; exit 1; fi; \
	done
