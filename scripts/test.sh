#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then bash scripts/setup.sh; fi
bash scripts/build.sh
cd "${BALCORA_BUILD_DIR:-build}"
ctest --output-on-failure -j "${BALCORA_JOBS:-$(nproc)}" --timeout 600
