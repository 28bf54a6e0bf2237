#!/usr/bin/env bash
# Fails when a test source, script or CMake file reaches outside the
# repository: a folder beside the clone or an absolute path of one machine.
# A user's clone has neither, so everything the build and the tests use
# must live in the repository.
set -euo pipefail
cd "$(dirname "$0")/../.."
pattern='\.\./shared|"/(work|home|root|srv|opt|mnt|usr/local)/[^"]*/|BALCORA_SHARED_DIR'
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cmake' '*CMakeLists.txt' '*.sh' '*.py'
  else
    find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \
      -o -name '*.cmake' -o -name CMakeLists.txt -o -name '*.sh' -o -name '*.py' \) -print | sed 's|^\./||'
  fi
}
hits=$(list_files \
  | grep -v '^tests/repo/no_outside_paths.sh$' \
  | xargs -r grep -nIE "$pattern" || true)
if [ -n "$hits" ]; then
  echo "These lines name a path outside the repository:"
  echo "$hits"
  exit 1
fi
echo "no paths outside the repository"
