# ZickZack: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD_DIR ?= build
# With CXXFLAGS of a packager's own, no build type's flags are put over them.
BUILD_TYPE ?= $(if $(CXXFLAGS),None,RelWithDebInfo)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

# The Debian packages each command needs.
RUN_PACKAGES := g++ cmake ninja-build libncurses-dev libsdl2-dev zlib1g-dev console-setup-linux
# `make package`: Debian's own tools build the Debian packages; CI checks them as a packager would.
PACKAGE_PACKAGES := $(RUN_PACKAGES) libx11-dev debhelper dpkg-dev git
CHECK_PACKAGES := lintian devscripts desktop-file-utils appstream
# The window's end-to-end tests and benchmarks run under an X server of their own.
XVFB_PACKAGES := xvfb xdotool x11-apps libxfixes-dev
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libvterm-dev $(XVFB_PACKAGES)
# The benchmarks measure the terminal output beside two peers: nsnake, and bsdgames' worm.
BENCH_PACKAGES := $(RUN_PACKAGES) libvterm-dev libbenchmark-dev $(XVFB_PACKAGES) nsnake bsdgames
# The web page (make web) is built with emscripten. Its tests and benchmarks play it in Chromium, in
# make test and make bench where these are installed (make deps installs them, and CI always has them).
WEB_PACKAGES := emscripten cmake ninja-build console-setup-linux
BROWSER_PACKAGES := $(WEB_PACKAGES) chromium chromium-driver python3-selenium
# `make fuzz`: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, each target FUZZ_SECONDS long.
FUZZ_PACKAGES := $(RUN_PACKAGES) clang libclang-rt-14-dev
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
WEB_DIR ?= build-web
WEB_PORT ?= 8080
# Debian's emscripten finds its JavaScript modules in Debian's node module directory, whichever node
# comes first in PATH.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
ALL_PACKAGES := $(sort $(TEST_PACKAGES) $(BENCH_PACKAGES) $(FUZZ_PACKAGES) $(BROWSER_PACKAGES) $(PACKAGE_PACKAGES) $(CHECK_PACKAGES))

CONFIGURE := cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
CONFIGURED_WITH := $(BUILD_DIR)/configured-with

.PHONY: all deps build run test bench mutate install uninstall package debian-packages fuzz web web-run clean

all: build

# $(call need,PACKAGES): installs the missing ones when run as root, otherwise names them and stops.
# Without dpkg this is no Debian system, and CMake alone tells what is missing.
define need
@command -v dpkg-query >/dev/null 2>&1 || { echo "No dpkg here: CMake tells what is missing."; exit 0; }; \
missing=""; for p in $(1); do \
  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
done; \
if [ -n "$$missing" ]; then \
  if [ "$$(id -u)" = 0 ]; then \
    echo "Installing:$$missing"; \
    DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing || \
    { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; }; \
  else \
    echo "Please install these Debian packages first:$$missing"; \
    echo "  sudo apt-get install$$missing"; exit 1; \
  fi; \
fi
endef

# CMake runs every time, so that packages installed since are found. When BUILD_TYPE or CMAKE_FLAGS
# changed, the build starts from a fresh CMake cache (the compiled objects stay), so that a flag left
# out is gone as well.
define configure
@if [ "$$(cat $(CONFIGURED_WITH) 2>/dev/null)" != '$(CONFIGURE)' ]; then rm -f $(BUILD_DIR)/CMakeCache.txt; fi
$(CONFIGURE)
@echo '$(CONFIGURE)' >$(CONFIGURED_WITH)
endef

deps:
	$(call need,$(ALL_PACKAGES))

build:
	$(call need,$(ALL_PACKAGES))
	$(configure)
	cmake --build $(BUILD_DIR)

# The game alone, started in its play directory: the level files are there, and the scores it keeps.
run:
	$(call need,$(RUN_PACKAGES))
	$(configure)
	cmake --build $(BUILD_DIR) --target zickzack zickzack-window levels
	cd $(BUILD_DIR)/game && ../zickzack

test:
	$(call need,$(TEST_PACKAGES))
	$(configure)
	cmake --build $(BUILD_DIR)
	tools/check_includes.sh
	ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j 4

# `make mutate`: faults planted one at a time in the C++ lines a change touched, and those the unit
# tests miss; MUTATE_FLAGS="--base REV" for another change (tools/mutate.py --help). Not a gate.
mutate:
	$(call need,$(TEST_PACKAGES))
	tools/mutate.py --build-dir $(BUILD_DIR) $(MUTATE_FLAGS)

bench:
	$(call need,$(BENCH_PACKAGES))
	$(configure)
	cmake --build $(BUILD_DIR) --target zz_bench
	$(BUILD_DIR)/zz_bench
	@if ninja -C $(BUILD_DIR) -t targets all | grep -q '^web_bench:'; then cmake --build $(BUILD_DIR) --target web_bench; \
	else echo "No web page figures: emscripten, chromium, chromium-driver or python3-selenium missing"; fi

install:
	$(call need,$(RUN_PACKAGES))
	$(configure)
	cmake --build $(BUILD_DIR) --target zickzack zickzack-window levels icons
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Removes what `make install` put in place (by the build's list of installed files).
uninstall:
	cmake --build $(BUILD_DIR) --target uninstall

# make package: the Debian packages zickzack and zickzack-window (debian-packages, below), and the
# tarball of the installed tree for other systems, in $(BUILD_DIR).
package: debian-packages
	$(configure)
	cmake --build $(BUILD_DIR) --target zickzack zickzack-window levels icons
	cd $(BUILD_DIR) && cpack

# The Debian packages, built by dpkg-buildpackage (binary only, unsigned) from a copy of this tree in
# $(PACKAGE_DIR), where they land. Every file is dated by the commit (SOURCE_DATE_EPOCH), so that two
# builds of one commit give the same packages bit for bit. DEB_BUILD_OPTIONS may add werror: warnings
# as errors (debian/rules).
PACKAGE_DIR ?= $(BUILD_DIR)/packages
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
DEB_BUILD_OPTIONS ?= parallel=4
debian-packages:
	$(call need,$(PACKAGE_PACKAGES))
	rm -rf $(PACKAGE_DIR)
	mkdir -p $(PACKAGE_DIR)/zickzack
	git ls-files -z --cached --others --exclude-standard | \
	  tar --null --no-recursion -T - -cf - | tar -xf - -C $(PACKAGE_DIR)/zickzack
	cd $(PACKAGE_DIR)/zickzack && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) DEB_BUILD_OPTIONS="$(DEB_BUILD_OPTIONS)" \
	  dpkg-buildpackage --build=binary --no-sign
	@ls $(PACKAGE_DIR)/*.deb

fuzz:
	$(call need,$(FUZZ_PACKAGES))
	@[ -f $(FUZZ_DIR)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZZ_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target fuzz_targets
	fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS)

# The web page: index.html, zickzack.js and zickzack.wasm in $(WEB_DIR)/page, for any static web server.
web:
	$(call need,$(WEB_PACKAGES))
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR)

web-run: web
	@echo "ZickZack im Browser: http://127.0.0.1:$(WEB_PORT)/"
	cd $(WEB_DIR)/page && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

clean:
	rm -rf $(BUILD_DIR)
