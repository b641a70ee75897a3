# Sourced: a hermetic Wine (own prefix, own HOME, virtual desktop) on its own Xvfb display.
#   wine_up DIR   prepares DIR/prefix once, starts Xvfb and a persistent wineserver
#   wine_down     stops both
# Everything that must see each other's windows runs in this prefix and desktop.

wine_pick_display() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo ":$n"; return; }
  done
  echo "no free X display" >&2; return 1
}

wine_up() {
  local dir
  dir=$(realpath -m "$1")
  export WINEPREFIX="$dir/prefix" WINEARCH=win32 HOME="$dir/home" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$HOME"
  if [ -z "${GYR_KEEP_DISPLAY:-}" ]; then
    local i try
    for try in 1 2 3 4 5; do
      DISPLAY=$(wine_pick_display) || return 1
      export DISPLAY
      Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
      GYR_XVFB_PID=$!
      for i in $(seq 1 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
      # Another shell may have started a server on the same free display a moment earlier; then
      # ours exited and xdpyinfo answered from theirs. The lock file names the owner.
      [ "$(tr -d ' ' <"/tmp/.X${DISPLAY#:}-lock" 2>/dev/null)" = "$GYR_XVFB_PID" ] && break
      kill "$GYR_XVFB_PID" 2>/dev/null || true
      wait "$GYR_XVFB_PID" 2>/dev/null || true
      unset GYR_XVFB_PID
    done
    [ -n "${GYR_XVFB_PID:-}" ] || { echo "wine_up: could not start Xvfb" >&2; return 1; }
  fi
  if [ ! -f "$WINEPREFIX/.gyrandel-ready" ]; then
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null
    wineserver -w
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Gyrandel /f >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Gyrandel /t REG_SZ /d 1024x768 /f >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1 </dev/null
    wineserver -w
    touch "$WINEPREFIX/.gyrandel-ready"
  fi
  # A persistent, warm server: one started from inside a test would hold ctest's output pipe open.
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_down() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -n "${GYR_XVFB_PID:-}" ]; then
    kill "$GYR_XVFB_PID" 2>/dev/null || true
    wait "$GYR_XVFB_PID" 2>/dev/null || true
    unset GYR_XVFB_PID
  fi
}
