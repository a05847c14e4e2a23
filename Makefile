# numora's front door.
#   make demo     build, then run the main job
#   make test     install what is missing, build and run every test under
#                 every preset
#   make bench    build, then run the formatter's and the Pd-level
#                 benchmarks and print their table
PRESETS ?= linux linux-asan windows

.PHONY: all deps build demo test bench clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	cmake --preset linux
	cmake --build --preset linux

demo: deps
	cmake --preset linux
	cmake --build --preset linux --target numora
	@bash tools/demo.sh

test: deps
	@set -e; for p in $(PRESETS); do \
	  echo "== preset $$p"; \
	  cmake --preset $$p; \
	  cmake --build --preset $$p; \
	  ctest --preset $$p; \
	done

bench: build
	@bash bench/run.sh

clean:
	rm -rf build
