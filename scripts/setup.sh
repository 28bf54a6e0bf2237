#!/usr/bin/env bash
# Installs every Debian package Balcora needs to build, test and run.
# Safe to run again: packages already present are skipped.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build ccache lld pkg-config git
  zlib1g-dev libssl-dev libxml2-dev libxml2-utils libxmlsec1-dev xmlsec1
  libjpeg62-turbo-dev libcurl4-openssl-dev ca-certificates nlohmann-json3-dev libminizip-dev
  qt6-base-dev libqt6printsupport6 qt6-base-dev-tools
  libzint-dev libqrencode-dev libcups2-dev
  fonts-liberation2 fonts-dejavu poppler-utils zbar-tools unzip
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev
  locales
)

if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/setup.sh must run as root (it installs Debian packages)" >&2
  exit 1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale whose decimal separator is ",": tests check that SQL decimal
# text does not follow the process locale.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
