#!/usr/bin/env bash
# Sets up, builds and starts KELO in a working folder that holds the sample
# knowledge base, with that base open, so a newcomer sees a working base at
# once. The folder is kept between runs, so what you save there stays; set
# KELO_WORKDIR to use another one. Arguments given go to KELO instead.
# Only what a user starts is built, so the first window comes sooner: kelo with
# its English translation and message catalogue, and kelo-cli with the helpers
# it runs; scripts/test.sh builds the rest (tests, fuzzers, benchmarks).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
KELO_TARGETS="kelo kelo_ui_lrelease kelo_catalogue kelo-cli kelo-draw kelo-exchange" \
  "$root/scripts/setup.sh"
workdir="${KELO_WORKDIR:-$root/work}"
mkdir -p "$workdir"
for file in "$root"/examples/*; do
  [ -e "$workdir/$(basename "$file")" ] || cp "$file" "$workdir/"
done
# The guides are the program's own, not the user's: always the current ones.
cp "$root/examples/Help.rtf" "$root/examples/Help.en.rtf" "$workdir/"
cd "$workdir"
if [ "$#" -gt 0 ]; then
  exec "$root/build/ui/kelo" "$@"
fi
exec "$root/build/ui/kelo" dovolena.tab
