#!/usr/bin/env bash
# Measures what CI costs: a fresh clone of REV (default HEAD) in a temporary
# folder, `bash .ci/run` on the first N cores (taskset) with BALCORA_JOBS=N
# and an empty compiler cache, then, with --warm, a second fresh clone run
# again on the cache the first one filled. Prints the wall and CPU time of
# each run; the full output of each goes to a log beside the clones.
#
#   scripts/ci-time.sh [--cores N] [--cpus LIST] [--warm] [--keep] [REV]
#
# --cpus picks the cores (taskset's list, e.g. 2,3); the first N by default.
set -euo pipefail
cd "$(dirname "$0")/.."
CORES=2
CPUS=""
WARM=0
KEEP=0
REV=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) CORES="$2"; shift 2 ;;
    --cpus) CPUS="$2"; shift 2 ;;
    --warm) WARM=1; shift ;;
    --keep) KEEP=1; shift ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) REV="$1"; shift ;;
  esac
done
if [ "$CORES" -lt 1 ] || [ "$CORES" -gt "$(nproc)" ]; then
  echo "ci-time: --cores takes 1 to $(nproc)" >&2
  exit 2
fi
REPO="$PWD"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/balcora-ci-time.XXXXXX")"
CPUS="${CPUS:-0-$((CORES - 1))}"
export CCACHE_DIR="$WORK/ccache"
mkdir -p "$CCACHE_DIR"
echo "ci-time: $(git rev-parse --short "$REV") on cpus $CPUS, BALCORA_JOBS=$CORES, in $WORK"

run_once() {
  local name="$1"
  git clone -q --no-hardlinks "$REPO" "$WORK/$name"
  git -C "$WORK/$name" checkout -q "$REV"
  local start end
  start=$(date +%s)
  # bash's times counts every process the run waited for, compilers included.
  set +e
  (
    cd "$WORK/$name"
    CI=true BALCORA_JOBS="$CORES" taskset -c "$CPUS" bash .ci/run </dev/null >"$WORK/$name.log" 2>&1
    rc=$?
    times >"$WORK/$name.times"
    exit $rc
  )
  local rc=$?
  set -e
  end=$(date +%s)
  # The second line of `times` is the children's user and system time.
  local cpu
  cpu=$(sed -n 2p "$WORK/$name.times")
  echo "ci-time: $name: exit $rc, wall $(( (end - start) / 60 ))m$(( (end - start) % 60 ))s," \
       "children's CPU (user, system): $cpu"
  grep -E '^[0-9]+% tests passed|tests failed out of' "$WORK/$name.log" | sed "s/^/ci-time: $name: /" || true
  if [ "$KEEP" -eq 0 ]; then rm -rf "$WORK/$name"; fi
  return $rc
}

status=0
run_once cold || status=$?
if [ "$WARM" -eq 1 ]; then run_once warm || status=$?; fi
echo "ci-time: logs in $WORK"
exit $status
