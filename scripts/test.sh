#!/usr/bin/env bash
# Builds and runs every test: the portable code natively (ASan + UBSan), then the Windows
# program and its tests under Wine on a virtual display. Installs what is missing first.
# Non-interactive throughout (CI=true or not): no prompts, every wait has a time-out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

scripts/deps.sh native win32 fuzz

echo "== native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

echo "== fuzz targets: each built and run for a few seconds"
scripts/fuzz.sh 5

echo "== benchmarks (figures only)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"
for b in build/bench/bench/*/*_bench; do
  if [ -x "$b" ]; then "$b" --benchmark_min_time=0.05; fi
done

echo "== win32 build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$jobs"

echo "== the release built twice: same exe and zip bytes"
scripts/reproducible.sh

echo "== tests under Wine"
. scripts/wine-env.sh
# Xvfb and the wineserver go away however this script ends.
trap wine_down EXIT
trap 'exit 130' INT TERM HUP
wine_up "$root/build/win32/wine"
if [ -x build/win32/tests/wine/program/working_set.exe ]; then
  echo "== gyrandel.exe size and working set while rotating (figures only)"
  GYRANDEL_EXE="$root/build/win32/app/gyrandel.exe" \
    wine build/win32/tests/wine/program/working_set.exe </dev/null || true
fi
if [ -x build/win32/tests/wine/program/startup_time.exe ]; then
  echo "== start-up time with the default settings and with 4096 excluded classes (figures only)"
  GYRANDEL_EXE="$root/build/win32/app/gyrandel.exe" \
    wine build/win32/tests/wine/program/startup_time.exe </dev/null || true
fi

echo "== gyrandel.exe beside the floor: size, memory, start-up (figures only)"
echo "gyrandel.exe: $(stat -c %s build/win32/app/gyrandel.exe) bytes"
scripts/footprint.sh || true

# Windows tests share one desktop and the single-instance block: run them one at a time. No
# retry: a test that fails once has found a fault (in the program or in the test).
ctest --preset win32 -j1 -LE xorg
wine_down

echo "== tests on several monitors (an Xorg display and a Wine prefix of their own)"
scripts/wine-monitors.sh
