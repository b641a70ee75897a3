#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only those missing.
# Usage: scripts/deps.sh [native] [win32] [run] [shots] [fuzz]
set -euo pipefail

want=()
for kind in "${@:-native win32}"; do
  for k in $kind; do
    case "$k" in
      native) want+=(g++ cmake make libgtest-dev libbenchmark-dev) ;;
      win32)  want+=(cmake make git googletest g++-mingw-w64-i686-win32 wine wine32:i386 xvfb xauth
                     x11-utils fonts-wine fonts-liberation zip wixl msitools
                     fuse3 libfuse3-dev pkg-config
                     xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
                     libxrandr2:i386 libxinerama1:i386) ;;
      run)    want+=(cmake make git g++-mingw-w64-i686-win32 wine wine32:i386 fonts-wine fonts-liberation) ;;
      shots)  want+=(imagemagick) ;;
      fuzz)   want+=(clang libclang-rt-14-dev) ;;
      *) echo "deps.sh: unknown kind $k" >&2; exit 2 ;;
    esac
  done
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
