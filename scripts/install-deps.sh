#!/usr/bin/env bash
# Installs the Debian packages Veltrum needs to build, run and test.
# Only what is missing is installed, so repeated runs stay quick.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config mold
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
  qt6-wayland libxcb1-dev xvfb openbox xdotool fonts-dejavu-core
  zlib1g-dev libjpeg-dev
  libgtest-dev libgmock-dev
  gettext
  ntfs-3g ntfs-3g-dev sleuthkit
  dbus shared-mime-info desktop-file-utils xdg-utils
  libudev-dev libmtp-dev
  clang libclang-rt-14-dev
  ncdu gdu qdirstat openbox
  tzdata
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
