# Two entry points: `make run` plays the sample content, `make test` builds and passes the suite.
JOBS ?= $(shell nproc)
WERROR := $(if $(filter true,$(CI)),ON,OFF)
RUN_ARGS ?=

.PHONY: deps run build test fuzz bench clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tolvarn3

run: build
	./build/release/tolvarn3 $(RUN_ARGS)

test: deps
	cmake --preset debug-asan -DTOLVARN_WERROR=$(WERROR)
	cmake --build --preset debug-asan -j $(JOBS)
	ctest --preset debug-asan -j $(JOBS)
	scripts/fuzz-smoke.sh

# A short run of every libFuzzer target (clang); FUZZ_SECONDS=N runs each longer.
fuzz: deps
	scripts/fuzz-smoke.sh

bench: build
	cmake --build --preset release -j $(JOBS) --target bench_engine bench_archive bench_stage bench_battle
	./build/release/bench/bench_engine
	./build/release/bench/bench_archive
	./build/release/bench/bench_stage
	./build/release/bench/bench_battle 2>/dev/null

clean:
	rm -rf build
