#!/usr/bin/env bash
# Builds Gyrandel and starts it under Wine, in a Wine desktop window on your display, beside a
# few of Wine's own programs so that there are windows to rotate. Installs what is missing first.
# Everything it keeps lives in sandbox/ beside build/ (GYRANDEL_SANDBOX to move it): the Wine
# prefix, a home of its own (so "Create Desktop Shortcut" writes in there, never into your own
# home) and the settings, Gyrandel.ini, which `rm -rf build` leaves alone.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Nothing is installed for a session that could not show a window.
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no DISPLAY; start it from a graphical session (or test with scripts/test.sh)" >&2
  exit 1
fi
case "$DISPLAY" in
  :[0-9]*)
    number=${DISPLAY#:}
    number=${number%%.*}
    if [ ! -S "/tmp/.X11-unix/X$number" ]; then
      echo "run.sh: DISPLAY is $DISPLAY, but no X server listens there" >&2
      exit 1
    fi
    ;;
esac

sandbox=$(realpath -m "${GYRANDEL_SANDBOX:-$root/sandbox}")
mkdir -p "$sandbox"
# One run.sh per prefix: a second one would hand its start over to the first copy, and its
# clean-up would then end the first one's programs.
exec 9>"$sandbox/run.lock"
if ! flock -n 9; then
  echo "run.sh: Gyrandel is already running in the Wine prefix $sandbox/prefix (another run.sh);" \
       "use that one, or exit it first" >&2
  exit 1
fi

scripts/deps.sh run

# Only the program, quietly: the build's output shows only when it fails.
mkdir -p build
log="$root/build/run-build.log"
echo "run.sh: building gyrandel.exe (log: build/run-build.log)"
if ! { cmake --preset win32 && cmake --build --preset win32 --target gyrandel -j"$(nproc)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run.sh: the build failed; the whole output is in build/run-build.log" >&2
  exit 1
fi

export WINEPREFIX="$sandbox/prefix" WINEARCH=win32 WINEDEBUG=-all
export HOME="$sandbox/home"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"

# Wine links the prefix's Desktop (and Documents, Downloads...) into $HOME; a prefix made with
# another home links there, so it is made again.
desktop_inside_sandbox() {
  local user="$WINEPREFIX/drive_c/users/$(id -un)" link
  [ -e "$user/Desktop" ] || return 1
  for link in "$user"/*; do
    case "$(realpath -m "$link")" in
      "$sandbox/"*) ;;
      *) return 1 ;;
    esac
  done
}
if [ -f "$WINEPREFIX/.gyrandel-ready" ] && ! desktop_inside_sandbox; then
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
fi
if [ ! -f "$WINEPREFIX/.gyrandel-ready" ]; then
  echo "run.sh: preparing the Wine prefix in $sandbox (once, about 15 s)"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  wineserver -w
  cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1
  # Every program of this prefix opens in one Wine desktop window, so `wine x.exe` waits for x.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Gyrandel /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Gyrandel /t REG_SZ /d 1024x768 /f >/dev/null 2>&1
  wineserver -w
  if ! desktop_inside_sandbox; then
    echo "run.sh: the Wine prefix's Desktop folder is not inside $sandbox; not starting" >&2
    exit 1
  fi
  touch "$WINEPREFIX/.gyrandel-ready"
fi

# What this script starts, it stops: its own programs, nothing else of the prefix. The Wine
# server and the desktop window end by themselves once nothing else runs there.
started=()
stop_started() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_started EXIT
trap 'exit 130' INT TERM HUP
for helper in notepad winemine clock; do
  wine "$helper" >/dev/null 2>&1 </dev/null &
  started+=($!)
done
sleep 1  # so that the first pass lists them
settings=$(winepath -w "$sandbox/Gyrandel.ini" 2>/dev/null)
echo "run.sh: Gyrandel runs in the \"Gyrandel\" Wine desktop window with Notepad, Minesweeper and" \
     "Clock to rotate; its settings are $sandbox/Gyrandel.ini. Exit Gyrandel or press Ctrl+C" \
     "here to stop it all."
# A Wine GUI program ignores Ctrl+C; the script waits for it in the background and takes the signal.
wine build/win32/app/gyrandel.exe /settings "$settings" >/dev/null 2>&1 </dev/null &
started+=($!)
wait $! || true
