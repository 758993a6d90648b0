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
# What `make package` needs beyond the build: the manual page, the
# dependencies of the .deb, the Windows cross-compiler, and what
# packaging/check.sh uses to look at the packages.
PACKAGE_PACKAGES = help2man dpkg-dev file g++-mingw-w64-x86-64-posix lintian unzip
WIN_BUILD   ?= $(BUILD)/win64
WIN32_BUILD ?= $(BUILD)/win-i686
# What 32-bit Windows gets: the programs, cross-built and checked to link.
WIN32_TARGETS = talvik-cli talvik Talvikx
PREFIX      ?= /usr/local
# The release tree's part that is installed and packaged.
INSTALLED_TARGETS = talvik talvik-cli Talvikx talvik-icons talvik-manual talvik-cli-manual \
                    talvik-changelog

# The sources that `make format` and `make format-check` cover: every
# first-party C++ file.
FORMAT_DIRS    = text engine workflow registry cli ui splash sample fuzz bench packaging tests
FORMAT_SOURCES = $(sort $(shell find $(FORMAT_DIRS) -name '*.cc' -o -name '*.h'))

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
APT  = $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600

# $(call apt_install,PACKAGES): installs those of PACKAGES that are missing.
apt_install = @missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(APT) update -q && $(APT) install -y -q $$missing; \
	fi

.PHONY: deps configure build test run demo clean format format-check install package

deps:
	$(call apt_install,$(DEBIAN_PACKAGES))

# The release tree in $(BUILD): `build` builds all of it; the targets that
# run programs from it build only those.
configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Tests build in their own tree with AddressSanitizer and UBSan: every suite
# and every program they run, and nothing in $(BUILD).
test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALVIK_SANITIZE=ON -DTALVIK_FAULT_SEAM=ON \
	  $(CMAKE_FLAGS)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --no-tests=error --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

# The program and the splash library it loads from beside itself.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target talvik Talvikx
	$(BUILD)/bin/talvik

clean:
	rm -rf $(BUILD)

# The programs, the splash library, the desktop entry, icons, manual page and
# documents, under $(PREFIX) (and $(DESTDIR), for staging).
install: deps
	$(call apt_install,help2man)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# build/package/: talvik_VERSION_amd64.deb and talvik-VERSION-win64.zip.
# Both targets configure after installing their tools: help2man is looked
# for then.
package: deps
	$(call apt_install,$(PACKAGE_PACKAGES))
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS) talvik-sample
	cd $(BUILD) && cpack -G DEB
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTALVIK_BUILD_TESTS=OFF \
	  -DTALVIK_PACKAGE_DIR=$(abspath $(BUILD))/package
	cmake --build $(WIN_BUILD) -j $(JOBS) --target talvik-cli talvik-sample talvik Talvikx
	cd $(WIN_BUILD) && cpack -G ZIP
	@ls -l $(BUILD)/package/*.deb $(BUILD)/package/*.zip

# Targets whose work lives beside the code it exercises.
.PHONY: demo screenshots bench bench-quick fuzz crash-test test-windows screenshots-windows windows-i686 package-check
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
screenshots-windows:
	BUILD=$(BUILD) JOBS=$(JOBS) windows/screenshots.sh
# Many 7.x installations live on 32-bit Windows: the programs cross-built for
# i686 (static, warnings as errors) and checked to be 32-bit executables. The
# tests run on the 64-bit build (test-windows); Wine here is 64-bit only.
windows-i686:
	$(call apt_install,cmake make g++ g++-mingw-w64-i686-posix file)
	cmake -S . -B $(WIN32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTALVIK_BUILD_TESTS=OFF -DTALVIK_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target $(WIN32_TARGETS)
	@for exe in $(WIN32_BUILD)/bin/talvik-cli.exe $(WIN32_BUILD)/bin/talvik.exe \
	    $(WIN32_BUILD)/bin/Talvikx.dll; do \
	    file -b "$$exe" | grep -q '^PE32 executable.*Intel 80386' || \
	        { echo "windows-i686: $$exe is not a 32-bit Windows program" >&2; exit 1; }; \
	    echo "windows-i686: $$exe: $$(file -b "$$exe" | cut -d, -f1), $$(stat -c %s "$$exe") bytes"; \
	done
package-check: package
	BUILD=$(BUILD) packaging/check.sh

# clang-format with .clang-format over the engine, the workflow, the table
# builder and the fuzz targets: `format` rewrites the files, `format-check`
# changes nothing and fails on the first file that differs.
format:
	$(call apt_install,$(FORMAT_PACKAGES))
	clang-format -i $(FORMAT_SOURCES)
format-check:
	$(call apt_install,$(FORMAT_PACKAGES))
	clang-format --dry-run --Werror $(FORMAT_SOURCES)
