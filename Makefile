# make run: build and start the program; make test: build and run every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
DESTDIR    ?=

.PHONY: all deps build run test test-asan bench install deb clean

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/kordane

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKORDANE_SANITIZE=ON -DKORDANE_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

# The program in $(DESTDIR)$(PREFIX)/bin, its manual page in $(DESTDIR)$(PREFIX)/share/man/man1.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package of the program, kordane_VERSION_ARCH.deb, in this directory.
deb: build
	@cd $(BUILD) && cpack -G DEB -B $(CURDIR)/$(BUILD)/deb >/dev/null
	@cp $(BUILD)/deb/kordane_*.deb .
	@ls kordane_*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
