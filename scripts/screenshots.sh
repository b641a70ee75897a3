#!/usr/bin/env bash
# Takes docs/main-window.png, docs/idle-notice.png and (when the program has one)
# docs/help-window.png: the program runs in the test prefix beside a few helper windows, each
# shot is the X screen cropped to that window.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/deps.sh win32 shots
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$(nproc)" --target gyrandel screenshots
tool=build/win32/tests/wine/program/screenshots.exe
[ -x "$tool" ] || { echo "screenshots.sh: $tool was not built" >&2; exit 1; }

. scripts/wine-env.sh
trap wine_down EXIT
trap 'exit 130' INT TERM HUP
wine_up "$root/build/win32/wine"
mkdir -p docs

# Where the virtual desktop sits on the X screen; window rectangles are relative to it.
desktop_origin() {
  xwininfo -display "$DISPLAY" -root -tree | grep -i 'wine desktop' | head -n1 |
    sed -E 's/.* \+(-?[0-9]+)\+(-?[0-9]+) *$/\1 \2/'
}

export GYRANDEL_EXE="$root/build/win32/app/gyrandel.exe"
coproc SCENES { wine "$tool" 2>&1; }
taken=()
while IFS= read -r line <&"${SCENES[0]}"; do
  line=${line%$'\r'}
  case "$line" in
    done) break ;;
    main-window\ *|idle-notice\ *|help-window\ *)
      read -r name left top right bottom <<<"$line"
      read -r dx dy <<<"$(desktop_origin)"
      geometry="$((right - left))x$((bottom - top))+$((left + dx))+$((top + dy))"
      import -display "$DISPLAY" -window root -crop "$geometry" +repage "docs/$name.png"
      taken+=("docs/$name.png ($geometry)")
      echo next >&"${SCENES[1]}"
      ;;
    *) echo "scenes: $line" ;;
  esac
done
wait "$SCENES_PID" 2>/dev/null || true
printf 'took %s\n' "${taken[@]}"
