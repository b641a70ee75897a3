#!/usr/bin/env bash
# Builds Gyrandel and starts it under Wine, in a Wine desktop window on your display, beside a
# few of Wine's own programs so that there are windows to rotate. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/deps.sh run
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$(nproc)"

if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no DISPLAY; start it from a graphical session (or test with scripts/test.sh)" >&2
  exit 1
fi
export WINEPREFIX="$root/build/run/prefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/.gyrandel-ready" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  wineserver -w
  cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1
  touch "$WINEPREFIX/.gyrandel-ready"
fi
desk="explorer /desktop=Gyrandel,1024x768"
wine $desk notepad >/dev/null 2>&1 &
wine $desk winemine >/dev/null 2>&1 &
wine $desk clock >/dev/null 2>&1 &
sleep 1
exec wine $desk build/win32/app/gyrandel.exe
