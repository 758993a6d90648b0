# Sourced, not run: what every script that runs our Windows programs under
# Wine shares: the Debian packages Wine needs and the making of a private
# Wine prefix, and the release cross-build of what they run. windows/test.sh,
# windows/screenshots.sh, packaging/check.sh and bench/tray_frames.sh use it,
# so a prefix is made one way wherever it is made.

# Wine and its own fonts. fonts-wine is only a Recommends of Wine, and every
# install here is --no-install-recommends: without it a prefix has no MS Sans
# Serif, every text measures otherwise and the window tests' sizes change.
WINE_PACKAGES=(wine64 wine fonts-wine)

# install_packages PACKAGE...: installs those of PACKAGE that are missing,
# without their Recommends, as root or through sudo.
install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return
  echo "installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update -q
  "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
}

# release_build DIR TARGET...: a release cross-build of the Windows programs
# in DIR (tests left out), of TARGET only; needs cmake, make and
# g++-mingw-w64-x86-64-posix. ROOT is the source tree.
release_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTALVIK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "$@"
}

# wine_environment PREFIX: this shell's Wine programs use PREFIX, 64-bit,
# quietly, without the Mono and Gecko installers.
wine_environment() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
}

# make_wine_prefix PREFIX DRIVER [DPI]: makes PREFIX once and brings it up to
# date every time. DRIVER is `null` (windows without an X server: the tests)
# or `x11` (a virtual screen: the screenshots; run it under Xvfb). DPI is the
# screen's pixels per inch (96, the default, is 100 %; 144 is 150 %). Every prefix
# gets Wine's own fonts in its windows/Fonts (Wine 8 does not find Debian's
# where they are installed) and reports a crash on stderr instead of in
# winedbg's dialog, which would wait for a click. Leaves no Wine server
# running; the graphics driver is fixed when a server starts, so the
# caller's next Wine program starts one that draws with DRIVER.
make_wine_prefix() {
  local prefix=$1 driver=$2 dpi=${3:-96}
  wine_environment "$prefix"
  mkdir -p "$prefix"
  if [ ! -f "$prefix/.talvik-ready" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null
    touch "$prefix/.talvik-ready"
  fi
  local fonts=$prefix/drive_c/windows/Fonts font
  mkdir -p "$fonts"
  for font in /usr/share/wine/fonts/*; do
    [ -e "$font" ] || { echo "wine: no fonts in /usr/share/wine/fonts (fonts-wine)" >&2; return 1; }
    cmp -s "$font" "$fonts/${font##*/}" || cp "$font" "$fonts/"
  done
  if [ ! -f "$prefix/.talvik-$driver" ]; then
    case $driver in
      null) wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f ;;
      # Windows placed where the program puts them, without waiting seconds
      # for a window manager that is not there.
      x11) wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f ;;
      *) echo "make_wine_prefix: unknown driver $driver" >&2; return 1 ;;
    esac >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1 </dev/null
    touch "$prefix/.talvik-$driver"
  fi
  # The screen's pixels per inch, as the control panel sets it (96: 100 %).
  if [ ! -f "$prefix/.talvik-dpi-$dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      >/dev/null 2>&1 </dev/null
    rm -f "$prefix"/.talvik-dpi-*
    touch "$prefix/.talvik-dpi-$dpi"
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w
}
