#!/usr/bin/env bash
# Installs the Debian packages the Configurator needs to build, run and test,
# only those that are missing. Sourced by run.sh and test.sh.
set -euo pipefail

TIRM_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core
  libhidapi-dev libhidapi-hidraw0 libusb-dev libusb-0.1-4
  libpcre2-dev libpng-dev zlib1g-dev libopencore-amrnb-dev
  libgtest-dev libgmock-dev dbus-daemon
)
# Making the Debian package (scripts/package.sh) and checking it (scripts/test.sh).
TIRM_PACKAGING_PACKAGES=(dpkg-dev file)
TIRM_PACKAGE_CHECK_PACKAGES=(desktop-file-utils appstream lintian)

tirm_install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

tirm_install_missing "${TIRM_PACKAGES[@]}"
