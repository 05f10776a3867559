#!/usr/bin/env bash
# Builds and runs every test: each fuzz harness for a short, bounded time, then
# the unit and end-to-end suites under AddressSanitizer and
# UndefinedBehaviorSanitizer (ctest's summary is the last thing printed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh tests
scripts/build.sh fuzz
scripts/run-fuzzers.sh "${FUZZ_SECONDS:-20}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-tests --output-on-failure -j "$(nproc)" --timeout 600
