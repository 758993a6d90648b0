# Talvik: build, test and run from a fresh clone on Debian 12 (as root, or
# with sudo for `make deps`).

BUILD       ?= build
TEST_BUILD  ?= $(BUILD)/test
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
CTEST_FLAGS ?=

DEBIAN_PACKAGES = cmake g++ make pkg-config libgtest-dev libgmock-dev \
                  qt6-base-dev qt6-translations-l10n fonts-dejavu-core \
                  fonts-dejavu-extra

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT  = $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600

.PHONY: deps build test run demo clean

deps:
	@missing=$$(for p in $(DEBIAN_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(APT) update -q && $(APT) install -y -q $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Tests build in their own tree with AddressSanitizer and UBSan.
test: build
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALVIK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

run: build
	$(BUILD)/bin/talvik

clean:
	rm -rf $(BUILD)

# Targets whose work lives beside the code it exercises.
.PHONY: demo screenshots bench bench-quick fuzz crash-test test-windows
demo: build
	BUILD=$(BUILD) cli/demo.sh
screenshots: build
	BUILD=$(BUILD) ui/screenshots.sh
bench: build
	BUILD=$(BUILD) bench/run.sh
bench-quick: build
	BUILD=$(BUILD) bench/run.sh --quick
fuzz: deps
	BUILD=$(BUILD) fuzz/run.sh $(if $(FUZZ_SECONDS),--seconds $(FUZZ_SECONDS))
crash-test: build
	BUILD=$(BUILD) tests/crash/run.sh
test-windows:
	BUILD=$(BUILD) JOBS=$(JOBS) windows/test.sh
