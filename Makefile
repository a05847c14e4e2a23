# numora's front door.
#   make demo     build, then run the main job
#   make test     install what is missing, build and run every test under
#                 every preset
#   make bench    build, then run the formatter's and the Pd-level
#                 benchmarks and print their table
#   make package  build both deliverables and write the deken package
#                 into build/package/dist
PRESETS ?= linux linux-asan windows

.PHONY: all deps build demo test bench package clean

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
	$(MAKE) --no-print-directory package
	bash tests/package/check-dek.sh build/package/dist build/package/check

bench: build
	@bash bench/run.sh

package: deps
	@set -e; for p in linux windows; do \
	  cmake --preset $$p > /dev/null; \
	  cmake --build --preset $$p --target numora; \
	  rm -rf build/package/$$p; \
	  cmake --install build/$$p --prefix build/package/$$p --strip > /dev/null; \
	done
	rm -rf build/package/dist
	bash packaging/make-dek.sh build/package/linux build/package/windows build/package/dist

clean:
	rm -rf build
