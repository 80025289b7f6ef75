#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest, with no display needed;
# then the core and kelo-cli again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
scripts/run-ctest.sh --test-dir build --output-on-failure
scripts/test-sanitizers.sh
