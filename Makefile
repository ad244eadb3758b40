# Two entry points: `make run` plays the sample content, `make test` builds and passes the suite.
JOBS ?= $(shell nproc)
WERROR := $(if $(filter true,$(CI)),ON,OFF)
RUN_ARGS ?=
# Every benchmark `make bench` builds and runs, in this order.
BENCHES := bench_engine bench_archive bench_stage bench_debug bench_events bench_event_scripts bench_patterns \
  bench_shop bench_shop_scene bench_battle bench_battle_field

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
	cmake --build --preset release -j $(JOBS) --target $(BENCHES)
	for b in $(BENCHES); do ./build/release/bench/$$b || exit 1; done

clean:
	rm -rf build
