#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   scripts/build.sh app     release build of the programs            -> build/
#   scripts/build.sh tests   tests with AddressSanitizer and UBSan    -> build-tests/
#   scripts/build.sh bench   optimised benchmarks                     -> build-bench/
#   scripts/build.sh fuzz    libFuzzer harnesses (clang)              -> build-fuzz/
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-app}
jobs=$(nproc)
case "$flavour" in
  app)   dir=build;       args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF) ;;
  tests) dir=build-tests; args=(-DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_TESTS=ON) ;;
  bench) dir=build-bench; args=(-DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF -DORV_BENCH=ON) ;;
  fuzz)  dir=build-fuzz;  args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF -DORV_WITH_QT=OFF -DORV_FUZZ=ON
                                -DCMAKE_CXX_COMPILER=clang++-14) ;;
  *) echo "usage: $0 app|tests|bench|fuzz" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${args[@]}" > /dev/null
cmake --build "$dir" -j "$jobs"
