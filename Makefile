# The two everyday commands: `make run` and `make test`. `make bench` runs the benchmarks.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench deps configure build app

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

test: build
	@rm -f $(BUILD_DIR)/test-crashes.log
	@QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD_DIR) --output-on-failure --parallel $(JOBS) --timeout 300 || \
		{ status=$$?; if [ -s $(BUILD_DIR)/test-crashes.log ]; then echo "Crashed tests:"; cat $(BUILD_DIR)/test-crashes.log; fi; exit $$status; }

bench: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS) --target benchmarks
	@scripts/run-benchmarks $(BUILD_DIR)
