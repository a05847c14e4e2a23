# numora's front door.
#   make demo     build the Linux plug-in alone (preset linux-plugin),
#                 then run the main job; installs only what that needs
#   make test     install what is missing, build and run every test under
#                 every preset: Linux x86-64 (plain and sanitized), arm64
#                 and armv7 under qemu-user (Debian's Pd of each CPU
#                 included), Windows i686 and x86-64 under Wine; then the
#                 same sample of texts and reads on all five CPUs; then the
#                 package: its files, names and tags, in the Pd of each
#                 Linux CPU, wrong copies that must fail, and a second
#                 build that must give the same archive
#   make bench    build, then run the formatter's and the Pd-level
#                 benchmarks and print their table
#   make package  build the five deliverables and write the deken package
#                 into build/package/dist
PRESETS ?= linux linux-asan linux-arm64 linux-armv7 windows windows-x64
# The presets of the deliverables; the first gives the patches and documents.
PACKAGE_PRESETS = linux linux-arm64 linux-armv7 windows windows-x64

.PHONY: all deps build demo test bench package clean

all: build

deps:
	@bash tools/install-deps.sh test

build: deps
	cmake --preset linux
	cmake --build --preset linux

demo:
	@bash tools/install-deps.sh demo
	cmake --preset linux-plugin
	cmake --build --preset linux-plugin --target numora
	@bash tools/demo.sh build/linux-plugin/src

test: deps
	@set -e; for p in $(PRESETS); do \
	  echo "== preset $$p"; \
	  cmake --preset $$p; \
	  cmake --build --preset $$p; \
	  ctest --preset $$p; \
	done
	bash tests/cross/check-same-texts.sh build
	$(MAKE) --no-print-directory package
	bash tests/package/check-dek.sh build/package/dist build/package/check build/debian-pd
	bash tests/package/check-wrong.sh build/package/dist build/package/wrong
	bash tests/package/check-reproducible.sh build/package/dist build/package/again \
	  $(PACKAGE_PRESETS)

bench: build
	@bash bench/run.sh

package: deps
	@set -e; for p in $(PACKAGE_PRESETS); do \
	  cmake --preset $$p > /dev/null; \
	  cmake --build --preset $$p --target numora; \
	  rm -rf build/package/$$p; \
	  cmake --install build/$$p --prefix build/package/$$p --strip > /dev/null; \
	done
	rm -rf build/package/dist
	bash packaging/make-dek.sh build/package/dist $(addprefix build/package/,$(PACKAGE_PRESETS))

clean:
	rm -rf build
