#!/usr/bin/env bash
# Configures and builds Balcora into build/ (or $BALCORA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BALCORA_BUILD_DIR:-build}"
JOBS="${BALCORA_JOBS:-$(nproc)}"
# BALCORA_WERROR=ON (CI) makes every warning an error; BALCORA_DEBUG_INFO
# is full (the default), lines or none (CI's test build, which needs none).
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BALCORA_BUILD_TYPE:-RelWithDebInfo}" \
  -DBALCORA_WERROR="${BALCORA_WERROR:-OFF}" -DBALCORA_DEBUG_INFO="${BALCORA_DEBUG_INFO:-full}" \
  "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
