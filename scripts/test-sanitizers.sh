#!/usr/bin/env bash
# Builds the core, kelo-cli and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs them through CTest,
# the fuzz targets' corpus replays included. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELO_GUI=OFF -DKELO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
scripts/run-ctest.sh --test-dir build-asan --output-on-failure
