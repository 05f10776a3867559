#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end suites under
# AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz harness for a
# short, bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh tests
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
ctest --test-dir build-tests --output-on-failure -j "$(nproc)" --timeout 600
if [ -f fuzz/CMakeLists.txt ]; then
  scripts/build.sh fuzz
  scripts/run-fuzzers.sh "${FUZZ_SECONDS:-20}"
fi
