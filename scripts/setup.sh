#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds into build/ (or $VINTRAK_BUILD_DIR), with $VINTRAK_JOBS jobs when set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VINTRAK_BUILD_DIR:-$root/build}

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6sql6-mysql libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  mariadb-server mariadb-client libmariadb-dev galera-4 rsync iproute2
  fonts-thai-tlwg fonts-liberation2 fonts-wine fonts-dejavu-core fonts-crosextra-carlito fonts-urw-base35
  fonts-comic-neue pango1.0-tools xvfb xauth imagemagick poppler-utils cups printer-driver-cups-pdf
  fpc lua5.4 python3-xlrd libfreexl-dev libreoffice-calc-nogui python3-xlwt libxlsxwriter-dev osslsigncode
  clang libclang-rt-14-dev clang-format
)
# Report pages: the CJK face every layout font falls back to, the condensed sans among the faces
# a font without a metric twin may stand in as.
packages+=(fonts-wqy-microhei fonts-dejavu-extra)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "${VINTRAK_JOBS:-$(nproc)}"
