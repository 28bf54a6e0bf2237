#!/usr/bin/env bash
# Sets up the machine, builds and runs the program on a demo shop (made in
# its working folder on the first run). Arguments go to the program, e.g.
# `bash scripts/run.sh --workdir /srv/loja`.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then bash scripts/setup.sh; fi
bash scripts/build.sh >/dev/null
program="${BALCORA_BUILD_DIR:-build}/balcora"
if [ "$#" -eq 0 ]; then
  set -- --workdir "${BALCORA_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/balcora-demo}" --new-shop
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No screen here: the program starts on Qt's offscreen platform and is
  # stopped after a few seconds (its first start waits for the first
  # user's password in a window nobody can see).
  echo "No display: starting balcora offscreen for 5 seconds." >&2
  QT_QPA_PLATFORM=offscreen timeout 5 "$program" "$@" || true
  exit 0
fi
exec "$program" "$@"
