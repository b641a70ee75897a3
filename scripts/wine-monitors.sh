#!/bin/sh
# Runs the Wine tests that need several monitors (ctest label xorg): an Xorg dummy display with
# three RandR outputs turned on (monitor 2 right of the first, monitor 3 left of it, at negative
# x) and a prefix without Wine's virtual desktop, which always shows one monitor. Xorg needs root
# here (as CI has it). Needs, besides Wine (scripts/deps.sh win32 installs them):
#   xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils libxrandr2:i386
# Usage: scripts/wine-monitors.sh [ctest options]   (after the win32 build; default: -L xorg)
set -eu
[ $# -gt 0 ] || set -- -L xorg
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build/win32/wine-monitors-root"
for need in Xorg xrandr wine; do
  command -v "$need" >/dev/null || { echo "wine-monitors: $need is missing" >&2; exit 2; }
done
[ -e /usr/lib/i386-linux-gnu/libXrandr.so.2 ] ||
  { echo "wine-monitors: the 32-bit libXrandr is missing (libxrandr2:i386)" >&2; exit 2; }
mkdir -p "$dir/empty"
fdfile="$dir/xorg.display"
rm -f "$fdfile"
# -sharevts -novtswitch: the server takes no virtual terminal of its own, so it switches no other
# server away (a second run beside it).
Xorg -displayfd 3 -config "$top/tests/wine/desktop/xorg-monitors.conf" -configdir "$dir/empty" \
  -noreset -nolisten tcp -sharevts -novtswitch -logfile "$dir/xorg.log" 3>"$fdfile" >"$dir/xorg.out" 2>&1 </dev/null &
xorg=$!
trap 'kill $xorg 2>/dev/null; wait $xorg 2>/dev/null || true' EXIT
i=0
while [ ! -s "$fdfile" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$fdfile" ] || { echo "wine-monitors: Xorg did not start (see $dir/xorg.log)" >&2; exit 1; }
DISPLAY=":$(tr -dc 0-9 <"$fdfile")"
export DISPLAY GYR_KEEP_DISPLAY=1 GYR_EXPECT_MONITORS=3
xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --primary
xrandr --addmode DUMMY1 1024x768
xrandr --output DUMMY1 --mode 1024x768 --right-of DUMMY0
xrandr --addmode DUMMY2 1024x768
xrandr --output DUMMY2 --mode 1024x768 --left-of DUMMY0
# A full query makes the server probe its outputs; until then the answer Wine asks for (the
# "current" resources, without a probe) still shows one monitor.
xrandr >/dev/null
# A prefix that has only ever run on the root window: one that ran a virtual desktop keeps its
# single monitor on record, and a later Wine on the root window goes on showing that.
export GYR_ROOT_WINDOW=1
. "$top/scripts/wine-env.sh"
wine_up "$dir"
status=0
(cd "$top" && ctest --preset win32 -j1 --output-on-failure "$@") || status=$?
wine_down
exit $status
