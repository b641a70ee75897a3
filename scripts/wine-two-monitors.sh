#!/bin/sh
# Runs the Wine tests that need two monitors: an Xorg dummy display with two Xinerama heads and
# a prefix without Wine's virtual desktop (which always shows one monitor). Needs, besides Wine:
#   apt-get install xserver-xorg-core xserver-xorg-video-dummy libxinerama1:i386
# Usage: scripts/wine-two-monitors.sh [ctest regex]   (from the top of a built win32 tree)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/win32"
dir="$build/wine-two-monitors"
regex=${1:-two_monitors}
for need in Xorg wine; do
  command -v "$need" >/dev/null || { echo "wine-two-monitors: $need is missing" >&2; exit 2; }
done
[ -e /usr/lib/i386-linux-gnu/libXinerama.so.1 ] ||
  { echo "wine-two-monitors: the 32-bit libXinerama is missing (libxinerama1:i386)" >&2; exit 2; }
mkdir -p "$dir/empty"
fdfile="$dir/xorg.display"
rm -f "$fdfile"
Xorg -displayfd 3 -config "$top/tests/wine/desktop/xorg-two-heads.conf" -configdir "$dir/empty" \
  -noreset -nolisten tcp -logfile "$dir/xorg.log" 3>"$fdfile" >"$dir/xorg.out" 2>&1 </dev/null &
xorg=$!
trap 'kill $xorg 2>/dev/null; wait $xorg 2>/dev/null || true' EXIT
i=0
while [ ! -s "$fdfile" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$fdfile" ] || { echo "wine-two-monitors: Xorg did not start (see $dir/xorg.log)" >&2; exit 1; }
DISPLAY=":$(tr -dc 0-9 <"$fdfile")"
export DISPLAY GYR_KEEP_DISPLAY=1
. "$top/scripts/wine-env.sh"
wine_up "$dir"
# The root window, not the virtual desktop the shared prefix set-up chose.
wine_quiet wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f || true
wine_quiet wineserver -k || true
wine_quiet wineserver -w || true
wine_quiet wineserver -p
wine_quiet wine cmd /c exit || true
status=0
(cd "$top" && ctest --preset win32 -j1 -R "$regex" --output-on-failure) || status=$?
wine_down
exit $status
