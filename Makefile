# ZickZack: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD_DIR ?= build
# With CXXFLAGS of a packager's own, no build type's flags are put over them.
BUILD_TYPE ?= $(if $(CXXFLAGS),None,RelWithDebInfo)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

# The Debian packages each command needs. A build needs the compiler, CMake and the console fonts, and
# each program its own libraries (CMAKE_FLAGS may leave either out: -DZZ_TERMINAL=OFF, -DZZ_WINDOW=OFF);
# the tests, benchmarks and web page's tests are built where their tools are installed.
TERMINAL_PACKAGES := $(if $(findstring -DZZ_TERMINAL=OFF,$(CMAKE_FLAGS)),,libncurses-dev)
WINDOW_PACKAGES := $(if $(findstring -DZZ_WINDOW=OFF,$(CMAKE_FLAGS)),,libsdl2-dev libx11-dev libxext-dev)
BUILD_PACKAGES := g++ cmake ninja-build zlib1g-dev console-setup-linux $(TERMINAL_PACKAGES) $(WINDOW_PACKAGES)
# The window's end-to-end tests and benchmarks run under an X server of their own.
XVFB_PACKAGES := xvfb xdotool x11-apps libxfixes-dev
TEST_PACKAGES := $(BUILD_PACKAGES) libgtest-dev libvterm-dev $(XVFB_PACKAGES)
# The benchmarks measure the terminal output beside two peers: nsnake, and bsdgames' worm.
BENCH_PACKAGES := $(BUILD_PACKAGES) libvterm-dev libbenchmark-dev $(XVFB_PACKAGES) nsnake bsdgames
# `make package`: Debian's own tools build the Debian packages from the source tarball (make dist),
# their unit tests with them; CI checks them as a packager would, and runs their autopkgtest.
# In the unpacked source tarball no git is needed.
DIST_PACKAGES := $(if $(wildcard .git),git) tar xz-utils
PACKAGE_PACKAGES := $(BUILD_PACKAGES) $(DIST_PACKAGES) $(if $(filter nocheck,$(DEB_BUILD_OPTIONS)),,libgtest-dev) debhelper dpkg-dev
CHECK_PACKAGES := lintian devscripts desktop-file-utils appstream autopkgtest xauth
# The web page (make web) is built with emscripten. Its tests and benchmarks play it in Chromium, in
# make test and make bench where these are installed (make deps installs them, and CI always has them).
WEB_PACKAGES := emscripten cmake ninja-build g++ zlib1g-dev console-setup-linux
BROWSER_PACKAGES := $(WEB_PACKAGES) chromium chromium-driver python3-selenium
# `make fuzz`: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, each target FUZZ_SECONDS long.
FUZZ_PACKAGES := $(BUILD_PACKAGES) clang libclang-rt-14-dev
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

.PHONY: all deps build run test bench mutate install install-strip uninstall dist package debian-packages fuzz web web-run clean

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
	$(call need,$(BUILD_PACKAGES))
	$(configure)
	cmake --build $(BUILD_DIR)

# The game alone, started in its play directory: the level files are there, and the scores it keeps.
run:
	$(call need,$(BUILD_PACKAGES))
	$(configure)
	cmake --build $(BUILD_DIR) --target programs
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

# The programs, levels, icon, manual page, desktop entries and metainfo under PREFIX (and DESTDIR);
# install-strip strips the programs of their debugging information, as the packages have them.
# `make uninstall` removes what the build's last install put in place, and the directories it made.
install install-strip:
	$(call need,$(BUILD_PACKAGES))
	$(configure)
	cmake --build $(BUILD_DIR) --target programs
	tools/installed_tree.sh install $(BUILD_DIR) $(abspath $(PREFIX)) $(if $(filter install-strip,$@),--strip)

uninstall:
	tools/installed_tree.sh uninstall $(BUILD_DIR)

# The source tarball zickzack-VERSION.tar.xz in $(BUILD_DIR), the same bit for bit from the same
# commit; its unpacked tree builds (and makes its packages, and itself again) without git.
VERSION_NUMBER := $(word 1,$(file <VERSION))
DIST := $(BUILD_DIR)/zickzack-$(VERSION_NUMBER).tar.xz
dist:
	$(call need,$(DIST_PACKAGES))
	tools/make_dist.sh $(BUILD_DIR)

# make package: the Debian packages zickzack and zickzack-window (debian-packages, below), and the
# tarball of the installed tree for other systems, zickzack-VERSION-Linux.tar.gz in $(BUILD_DIR).
# Every file of both is dated SOURCE_DATE_EPOCH: by default the commit's time (the tarball's, where
# there is no git), so that two builds of one commit are the same bit for bit.
SOURCE_DATE_EPOCH ?= $(shell head -n 1 .dist-manifest 2>/dev/null || git log -1 --format=%ct)
package: debian-packages
	$(configure)
	cmake --build $(BUILD_DIR) --target programs
	SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) tools/tree_tarball.sh $(BUILD_DIR)

# The Debian packages, source and binary (unsigned), built by dpkg-buildpackage in $(PACKAGE_DIR) from
# the source tarball as the Debian package's upstream tarball (format 3.0 (quilt)). dpkg-buildpackage
# dates every file by debian/changelog, and runs the unit tests unless DEB_BUILD_OPTIONS has nocheck;
# werror there builds with warnings as errors (debian/rules).
PACKAGE_DIR ?= $(BUILD_DIR)/packages
DEB_BUILD_OPTIONS ?= parallel=4
debian-packages: dist
	$(call need,$(PACKAGE_PACKAGES))
	rm -rf $(PACKAGE_DIR)
	mkdir -p $(PACKAGE_DIR)
	cp $(DIST) $(PACKAGE_DIR)/zickzack_$(VERSION_NUMBER).orig.tar.xz
	tar -xf $(DIST) -C $(PACKAGE_DIR)
	cd $(PACKAGE_DIR)/zickzack-$(VERSION_NUMBER) && DEB_BUILD_OPTIONS="$(DEB_BUILD_OPTIONS)" \
	  dpkg-buildpackage --no-sign $(if $(filter nocheck,$(DEB_BUILD_OPTIONS)),--build-profiles=nocheck)
	@ls $(PACKAGE_DIR)/*.dsc $(PACKAGE_DIR)/*.deb

fuzz:
	$(call need,$(FUZZ_PACKAGES))
	@[ -f $(FUZZ_DIR)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZZ_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target fuzz_targets
	fuzz/run $(FUZZ_DIR) $(FUZZ_SECONDS)

# The web page: index.html, zickzack.js, zickzack.wasm and offline_worker.js in $(WEB_DIR)/page, for
# any static web server.
web:
	$(call need,$(WEB_PACKAGES))
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_DIR)

web-run: web
	@echo "ZickZack im Browser: http://127.0.0.1:$(WEB_PORT)/"
	cd $(WEB_DIR)/page && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

clean:
	rm -rf $(BUILD_DIR)
