#!/usr/bin/env bash
# Builds Gyrandel and starts it under Wine, in a Wine desktop window on your display, beside a
# few of Wine's own programs so that there are windows to rotate. Installs what is missing first.
# Wine gets a prefix and a home of its own under build/run, so "Create Desktop Shortcut" writes
# in there, never into your own home.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/deps.sh run
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no DISPLAY; start it from a graphical session (or test with scripts/test.sh)" >&2
  exit 1
fi

# Only the program, quietly: the build's output shows only when it fails.
mkdir -p build
log="$root/build/run-build.log"
echo "run.sh: building gyrandel.exe (log: build/run-build.log)"
if ! { cmake --preset win32 && cmake --build --preset win32 --target gyrandel -j"$(nproc)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run.sh: the build failed; the whole output is in build/run-build.log" >&2
  exit 1
fi

export WINEPREFIX="$root/build/run/prefix" WINEARCH=win32 WINEDEBUG=-all
export HOME="$root/build/run/home"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"

# Wine links the prefix's Desktop (and Documents, Downloads...) into $HOME; a prefix made by an
# earlier run.sh with the real home links there, so it is made again.
desktop_inside_sandbox() {
  local user="$WINEPREFIX/drive_c/users/$(id -un)" link
  [ -e "$user/Desktop" ] || return 1
  for link in "$user"/*; do
    case "$(realpath -m "$link")" in
      "$root/build/run/"*) ;;
      *) return 1 ;;
    esac
  done
}
if [ -f "$WINEPREFIX/.gyrandel-ready" ] && ! desktop_inside_sandbox; then
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
fi
if [ ! -f "$WINEPREFIX/.gyrandel-ready" ]; then
  echo "run.sh: preparing the Wine prefix in build/run (once, about 15 s)"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  wineserver -w
  cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1
  # Every program of this prefix opens in one Wine desktop window, so `wine x.exe` waits for x.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Gyrandel /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Gyrandel /t REG_SZ /d 1024x768 /f >/dev/null 2>&1
  if ! desktop_inside_sandbox; then
    echo "run.sh: the Wine prefix's Desktop folder is not inside build/run; not starting" >&2
    exit 1
  fi
  touch "$WINEPREFIX/.gyrandel-ready"
fi

# Everything this prefix runs (the desktop, the helper programs) ends with Gyrandel or with Ctrl+C.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
trap 'exit 130' INT TERM HUP
for helper in notepad winemine clock; do
  wine "$helper" >/dev/null 2>&1 </dev/null &
done
sleep 1  # so that the first pass lists them
echo "run.sh: Gyrandel runs in the \"Gyrandel\" Wine desktop window with Notepad, Minesweeper and" \
     "Clock to rotate; exit Gyrandel or press Ctrl+C here to stop it all."
# A Wine GUI program ignores Ctrl+C; the script waits for it in the background and takes the signal.
wine build/win32/app/gyrandel.exe >/dev/null 2>&1 </dev/null &
wait $! || true
