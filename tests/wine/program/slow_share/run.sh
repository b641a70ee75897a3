#!/bin/sh
# Runs the slow-share test program with a FUSE mount whose reads and writes sleep. Needs /dev/fuse,
# a C compiler and libfuse3 (Debian: fuse3 libfuse3-dev); without them the test is skipped (77).
# $1: the test program; $2: where to build the file system and mount it.
set -u
test_exe=$1
work=$2
here=$(dirname "$0")
[ -e /dev/fuse ] && command -v fusermount3 >/dev/null && pkg-config --exists fuse3 || {
  echo "no FUSE here: skipped"; exit 77; }
mkdir -p "$work/back" "$work/mnt"
fusermount3 -u "$work/mnt" 2>/dev/null
cc -O1 -Wall -o "$work/slowfs" "$here/slowfs.c" $(pkg-config --cflags --libs fuse3) || exit 77
rm -f "$work/back/"* "$work/back/.delays"
"$work/slowfs" "$work/back" "$work/mnt" || { echo "the mount failed: skipped"; exit 77; }
trap 'fusermount3 -u "$work/mnt"' EXIT
SLOW_SHARE="$work/mnt" SLOW_SHARE_BACKING="$work/back" wine "$test_exe"
