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
FORMAT_PACKAGES = clang-format

# The sources that `make format` and `make format-check` cover.
FORMAT_SOURCES = $(sort $(foreach dir,engine workflow sample fuzz,$(wildcard $(dir)/*.cc $(dir)/*.h)))

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT  = $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600

# $(call install,PACKAGES): installs those of PACKAGES that are missing.
install = @missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(APT) update -q && $(APT) install -y -q $$missing; \
	fi

.PHONY: deps configure build test run demo clean format format-check

deps:
	$(call install,$(DEBIAN_PACKAGES))

# The release tree in $(BUILD): `build` builds all of it; the targets that
# run programs from it build only those.
configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Tests build in their own tree with AddressSanitizer and UBSan: every suite
# and every program they run, and nothing in $(BUILD).
test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALVIK_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

# The program and the splash library it loads from beside itself.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvik Talvikx
	$(BUILD)/bin/talvik

clean:
	rm -rf $(BUILD)

# Targets whose work lives beside the code it exercises.
.PHONY: demo screenshots bench bench-quick fuzz crash-test test-windows
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvik-cli talvik-sample
	BUILD=$(BUILD) cli/demo.sh
screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvik-screenshots Talvikx
	BUILD=$(BUILD) ui/screenshots.sh
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvik-cli talvik-sample
	BUILD=$(BUILD) bench/run.sh
bench-quick: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvik-cli talvik-sample
	BUILD=$(BUILD) bench/run.sh --quick
fuzz: deps
	BUILD=$(BUILD) fuzz/run.sh $(if $(FUZZ_SECONDS),--seconds $(FUZZ_SECONDS))
crash-test: configure
	BUILD=$(BUILD) tests/crash/run.sh
test-windows:
	BUILD=$(BUILD) JOBS=$(JOBS) windows/test.sh

# clang-format with .clang-format over the engine, the workflow, the table
# builder and the fuzz targets: `format` rewrites the files, `format-check`
# changes nothing and fails on the first file that differs.
format:
	$(call install,$(FORMAT_PACKAGES))
	clang-format -i $(FORMAT_SOURCES)
format-check:
	$(call install,$(FORMAT_PACKAGES))
	clang-format --dry-run --Werror $(FORMAT_SOURCES)
