# ZickZack: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
PACKAGES := g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libbenchmark-dev libvterm-dev \
  libsdl2-dev console-setup-linux xvfb xdotool x11-apps

.PHONY: all deps configure build run test bench clean

all: build

# Installs what is missing when run as root; otherwise names the Debian packages to install.
deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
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

configure: deps
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	cd $(BUILD_DIR)/game && ../zickzack

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j 4

bench: build
	cmake --build $(BUILD_DIR) --target zz_bench
	$(BUILD_DIR)/zz_bench

clean:
	rm -rf $(BUILD_DIR)
