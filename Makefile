# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench soak fuzz asan clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# A room this client masters fills with computer players until someone else comes.
run: build
	./$(BUILD)/bin/game --bots 5 $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

# A short soak of the room server: honest load and hostile clients against one process;
# prints the honest clients' loss and p99 and the server's memory (SOAK_SECONDS).
SOAK_SECONDS ?= 30
soak: build
	./bench/soak.sh $(BUILD)/bin $(SOAK_SECONDS)

# AddressSanitizer + UndefinedBehaviorSanitizer build and tests, in build-asan/.
asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# Runs the protocol decoder and saved-game reader fuzzers, each for a bounded time (FUZZ_SECONDS).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DARENA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_decoder fuzz_saved_game
	mkdir -p build-fuzz/corpus build-fuzz/corpus-saved-games
	./build-fuzz/bin/fuzz_decoder -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus
	./build-fuzz/bin/fuzz_saved_game -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus-saved-games

clean:
	rm -rf $(BUILD) build-asan build-fuzz
