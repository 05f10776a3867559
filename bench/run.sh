#!/usr/bin/env bash
# Builds the optimised benchmarks (scripts/build.sh bench) and runs every bench
# program; extra arguments go to each program (e.g. --benchmark_filter=Raw).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh bench
shopt -s nullglob
status=0
for b in build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@" || status=1
done
exit $status
