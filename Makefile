# The two everyday commands: `make run` and `make test`. `make bench` runs the benchmarks.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitized bench deps configure build app

deps:
	@scripts/install-deps $(BUILD_DIR)

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
		cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release; \
	fi

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The app and the fake API server it talks to under `make run`.
app: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target zelvaro zelvaro_fakeserver_app

run: app
	@scripts/run-app $(BUILD_DIR)

# Runs every test of build folder $(1), each given $(2) seconds (only against a hang: on a machine
# loaded by other builds and runs a test may take many times its quiet time); after a failed run,
# prints the crash log the test processes wrote.
run_suite = rm -f $(1)/test-crashes.log; \
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(1) --output-on-failure --parallel $(JOBS) --timeout $(2) || \
		{ status=$$?; if [ -s $(1)/test-crashes.log ]; then echo "Crashed tests:"; cat $(1)/test-crashes.log; fi; exit $$status; }

test: build
	@$(call run_suite,$(BUILD_DIR),900)

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder;
# any report fails its test. Optimised lightly, with line tables for the reports' call stacks.
SANITIZE_DIR ?= build-sanitize
SANITIZER_OPTIONS = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

test-sanitized:
	@scripts/install-deps $(SANITIZE_DIR)
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
		cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g1 -DNDEBUG" \
			-DZELVARO_SANITIZE=ON; \
	fi
	@cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	@export $(SANITIZER_OPTIONS); $(call run_suite,$(SANITIZE_DIR),1800)

bench: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target benchmarks
	@scripts/run-benchmarks $(BUILD_DIR)
