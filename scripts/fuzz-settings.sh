#!/usr/bin/env bash
# Runs the settings-text fuzzer (scripts/fuzz.sh) for a bounded time, with one large seed near
# the length limit so that long inputs are mutated from the start (libFuzzer otherwise grows
# input lengths slowly).
#   scripts/fuzz-settings.sh [seconds]     default 60
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
big=build/fuzz/corpus/settings/large-seed
mkdir -p "$(dirname "$big")"
if [ ! -f "$big" ]; then
  awk 'BEGIN { printf "#large\r\nclassnames=4096\r\n";
               for (i = 0; i < 3000; i++) printf "%s%d=C%d%s\r\n", (i % 7 ? "classname" : "ClassName"), i, i, (i % 2 ? ",X" : "");
               printf "excludeminimized=yes\r\nseconds=9\r\n" }' >"$big"
fi
exec scripts/fuzz.sh "$seconds" settings
