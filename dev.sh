#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine, then run the program or the tests.
#   ./dev.sh run    install packages, build, build the scripture databases if missing, start Veridane
#   ./dev.sh test   the same set-up, then the whole test suite (headless)
#   ./dev.sh fuzz   the fuzz targets (clang, libFuzzer) in a build folder of their own, a short run of each
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${VERIDANE_BUILD_DIR:-$ROOT/build}
FUZZ_BUILD=${VERIDANE_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
USFX=${VERIDANE_USFX:-$ROOT/../shared/data/cuv-simplified.usfx.xml}
DB=$ROOT/resources/和合本.db
# The second translation offered in the settings: the World English Bible from Debian's SWORD
# module, in a database named from the module's abbreviation (WEB).
SWORD_MODULE=engWEB2015eb
TRANSLATION_DB=$ROOT/resources/WEB.db

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-translations-l10n qt6-qpa-plugins libgl-dev
  libsqlite3-dev libxml2-dev libquazip1-qt6-dev libcurl4-openssl-dev openssl
  fonts-noto-cjk fonts-wqy-microhei fonts-babelstone-han
  xvfb xauth x11-xserver-utils mingw-w64 desktop-file-utils
  libreoffice-impress-nogui poppler-utils
  libsword-dev sword-text-web
)
# Only for ./dev.sh fuzz.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The fuzz targets only: the sermon readers and what they need, instrumented (fuzz/CMakeLists.txt),
# then each target for VERIDANE_FUZZ_SECONDS (default 20) under CTest's label "fuzz".
fuzz() {
  local clang
  clang=$(command -v clang++-14 || command -v clang++)
  cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" \
    -DVERIDANE_FUZZ=ON -DVERIDANE_FUZZ_SMOKE_SECONDS="${VERIDANE_FUZZ_SECONDS:-20}"
  cmake --build "$FUZZ_BUILD" -j "$(nproc)"
  ctest --test-dir "$FUZZ_BUILD" -L fuzz --output-on-failure -j "$(nproc)"
}

build() {
  # The build's compiler launcher sets the cache options itself (see CMakeLists.txt).
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$BUILD" -j "$(nproc)"
}

build_database() {
  if [ ! -f "$DB" ]; then
    if [ ! -f "$USFX" ]; then
      echo "Scripture text not found: $USFX (set VERIDANE_USFX)" >&2
      exit 1
    fi
    "$BUILD/build_bible_db" "$USFX" "$DB"
  fi
  if [ ! -f "$TRANSLATION_DB" ]; then
    "$BUILD/build_bible_db" --sword "$SWORD_MODULE" "$TRANSLATION_DB"
  fi
}

case "${1:-}" in
  run)
    install_packages "${PACKAGES[@]}"; build; build_database
    exec "$BUILD/veridane"
    ;;
  test)
    install_packages "${PACKAGES[@]}"; build; build_database
    cd "$BUILD"
    # Once, no reruns: the presentation's tests move their own clock, and a test that fails on a
    # loaded machine is a race to fix, not to retry.
    ctest --output-on-failure -j "$(nproc)"
    ;;
  fuzz)
    install_packages "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"; fuzz
    ;;
  *)
    echo "usage: $0 run|test|fuzz" >&2
    exit 2
    ;;
esac
