#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine, then run the program or the tests.
#   ./dev.sh run    install packages, build, build the scripture database if missing, start Veridane
#   ./dev.sh test   the same set-up, then the whole test suite (headless)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=${VERIDANE_BUILD_DIR:-$ROOT/build}
USFX=${VERIDANE_USFX:-$ROOT/../shared/data/cuv-simplified.usfx.xml}
DB=$ROOT/resources/和合本.db

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-translations-l10n qt6-qpa-plugins libgl-dev
  libsqlite3-dev libxml2-dev libquazip1-qt6-dev libcurl4-openssl-dev openssl
  fonts-noto-cjk fonts-wqy-microhei fonts-babelstone-han
  xvfb xauth x11-xserver-utils mingw-w64 desktop-file-utils
  libreoffice-impress-nogui poppler-utils
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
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
}

case "${1:-}" in
  run)
    install_packages; build; build_database
    exec "$BUILD/veridane"
    ;;
  test)
    install_packages; build; build_database
    cd "$BUILD"
    # The window tests wait on animations and timers with generous bounds; a test that still
    # fails on a machine starved by other jobs is run once more and reported either way.
    ctest --output-on-failure -j "$(nproc)" --repeat until-pass:2
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
