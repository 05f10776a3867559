#!/usr/bin/env bash
# Runs every libFuzzer harness of build-fuzz/ for SECONDS seconds each (default
# 20) and fails when one of them finds a crash.  Build them first with
# scripts/build.sh fuzz.  Findings are kept in build-fuzz/fuzz-findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bin=build-fuzz/fuzz
shopt -s nullglob
harnesses=("$bin"/fuzz_*)
if [ ${#harnesses[@]} -eq 0 ]; then
  echo "no fuzz harnesses in $bin; run scripts/build.sh fuzz first" >&2
  exit 1
fi
findings=build-fuzz/fuzz-findings
mkdir -p "$findings"
failed=0
for h in "${harnesses[@]}"; do
  [ -x "$h" ] || continue
  name=$(basename "$h")
  corpus=$(mktemp -d)
  echo "== $name (${seconds}s)"
  if ! "$h" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
        -artifact_prefix="$findings/$name-" "$corpus" > "$findings/$name.log" 2>&1; then
    echo "!! $name failed; see $findings/$name.log" >&2
    tail -n 30 "$findings/$name.log" >&2
    failed=1
  else
    grep -E '^Done|#[0-9]+.*DONE' "$findings/$name.log" | tail -n 1 || true
  fi
  rm -rf "$corpus"
done
exit $failed
