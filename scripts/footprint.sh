#!/usr/bin/env bash
# Prints gyrandel.exe's size, memory and start-up time beside the floor's (bench/floor) under
# Wine: figures, never pass or fail on them. Expects the win32 build (cmake --build --preset win32).
# Run alone it brings up the test Wine itself; scripts/test.sh runs it inside its own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tool=build/win32/tests/wine/program/footprint.exe
for f in "$tool" build/win32/app/gyrandel.exe build/win32/bench/floor/floor.exe; do
  [ -f "$f" ] || { echo "footprint: $f is missing; build the win32 preset first" >&2; exit 2; }
done
if [ -z "${WINEPREFIX:-}" ]; then
  . scripts/wine-env.sh
  trap wine_down EXIT
  trap 'exit 130' INT TERM HUP
  wine_up "$root/build/win32/wine"
fi
GYRANDEL_EXE="$root/build/win32/app/gyrandel.exe" \
GYRANDEL_FLOOR_EXE="$root/build/win32/bench/floor/floor.exe" \
  timeout 300 wine "$tool" </dev/null
