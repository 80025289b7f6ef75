#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest, offscreen; then the
# window tests that depend on a window manager's activations on Xvfb with
# openbox; then the core and kelo-cli again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
# Every target, even if the caller's environment names a few.
KELO_TARGETS="" scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
scripts/run-ctest.sh --test-dir build --output-on-failure -LE window-manager
unset QT_QPA_PLATFORM
scripts/with-window-manager.sh scripts/run-ctest.sh --test-dir build --output-on-failure -L window-manager
scripts/test-sanitizers.sh
