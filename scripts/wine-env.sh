# Sourced: a hermetic Wine (own prefix, own HOME, virtual desktop) on its own Xvfb display.
#   wine_up DIR   prepares DIR/prefix once, starts Xvfb and a persistent, warm wineserver
#   wine_down     stops both (only ours: the same WINEPREFIX, the Xvfb we started)
# Everything that must see each other's windows runs in this prefix and desktop.

# Xvfb picks a free display itself (-displayfd), so two runs side by side never race for one.
wine_start_xvfb() {
  local dir=$1 fdfile="$1/xvfb.display" i
  rm -f "$fdfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >"$dir/xvfb.log" 2>&1 </dev/null &
  GYR_XVFB_PID=$!
  for i in $(seq 1 100); do
    if [ -s "$fdfile" ]; then
      DISPLAY=":$(tr -dc 0-9 <"$fdfile")"
      export DISPLAY
      return 0
    fi
    kill -0 "$GYR_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "wine-env: Xvfb did not start (see $dir/xvfb.log)" >&2
  return 1
}

wine_quiet() { "$@" </dev/null >/dev/null 2>&1; }

wine_up() {
  local dir
  dir=$(realpath -m "$1")
  mkdir -p "$dir"
  export WINEPREFIX="$dir/prefix" WINEARCH=win32 HOME="$dir/home" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$HOME"
  # A server left over from an interrupted run would keep its desktop on a dead display.
  wine_quiet wineserver -k || true
  wine_quiet wineserver -w || true
  if [ -z "${GYR_KEEP_DISPLAY:-}" ]; then
    wine_start_xvfb "$dir" || return 1
  fi
  if [ ! -f "$WINEPREFIX/.gyrandel-ready" ]; then
    echo "wine-env: creating the test prefix (once, about 15 s)"
    rm -rf "$WINEPREFIX"
    wine_quiet wineboot -i
    wine_quiet wineserver -w
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    local key='HKCU\Software\Wine'
    # GYR_ROOT_WINDOW: Wine on the X root window, which alone shows more than one monitor.
    if [ -z "${GYR_ROOT_WINDOW:-}" ]; then
      wine_quiet wine reg add "$key\\Explorer" /v Desktop /t REG_SZ /d Gyrandel /f
      wine_quiet wine reg add "$key\\Explorer\\Desktops" /v Gyrandel /t REG_SZ /d 1024x768 /f
    fi
    wine_quiet wine reg add "$key\\Fonts\\Replacements" /v Arial /t REG_SZ /d 'Liberation Sans' /f
    wine_quiet wine reg add "$key\\Fonts\\Replacements" /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f
    wine_quiet wine reg add "$key\\Fonts\\Replacements" /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif' /f
    wine_quiet wineserver -w
    touch "$WINEPREFIX/.gyrandel-ready"
  fi
  # A persistent, warm server: one started from inside a test would hold ctest's output pipe
  # open. The first wine process also starts the virtual desktop (explorer) on our display.
  wine_quiet wineserver -p
  wine_quiet wine cmd /c exit || true
}

wine_down() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wine_quiet wineserver -k || true
    wine_quiet wineserver -w || true
  fi
  if [ -n "${GYR_XVFB_PID:-}" ]; then
    kill "$GYR_XVFB_PID" 2>/dev/null || true
    wait "$GYR_XVFB_PID" 2>/dev/null || true
    unset GYR_XVFB_PID
  fi
}
