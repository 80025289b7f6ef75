#!/usr/bin/env bash
# Runs CTest with the given arguments, then counts the tests it skipped (a
# test that could not run here, such as one needing a tmpfs mounted), so that
# a skip is seen and not taken for a pass. Exits with CTest's status.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest "$@" 2>&1 | tee "$log"
status=$?
skipped=$(grep -c -- '\*\*\*Skipped' "$log")
echo "Skipped tests: ${skipped}"
exit "$status"
