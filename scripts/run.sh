#!/usr/bin/env bash
# Sets up the machine, builds and runs the program.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then bash scripts/setup.sh; fi
bash scripts/build.sh >/dev/null
exec "${BALCORA_BUILD_DIR:-build}/tools/rovida/rovida" "${@:-info}"
