#!/usr/bin/env bash
# Builds the release a second time from scratch, in another folder, and compares it with the
# win32 build: the exe and the zip must be the same bytes; the MSI is compared and reported.
# Expects the win32 build (cmake --build --preset win32). Only the exe is compiled again (about
# 15 s on 15 cores), not the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
first=build/win32
second=build/win32-again
base=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$first/CPackConfig.cmake")
[ -n "$base" ] && [ -f "$first/app/gyrandel.exe" ] ||
  { echo "reproducible: build the win32 preset first" >&2; exit 2; }

start=$(date +%s)
rm -rf "$second"
# Without the install rules' dependency on everything: cpack would build the tests there too.
cmake --preset win32 -B "$second" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$second" -j"$jobs" --target gyrandel >/dev/null
for dir in "$first" "$second"; do
  (cd "$dir" && cpack --config CPackConfig.cmake >/dev/null)
done
echo "second build and both packagings: $(( $(date +%s) - start )) s"

status=0
for f in app/gyrandel.exe "$base.zip"; do
  if cmp -s "$first/$f" "$second/$f"; then
    echo "same bytes: $f"
  else
    echo "DIFFERENT: $f ($first and $second)"; status=1
  fi
done
if cmp -s "$first/$base.msi" "$second/$base.msi"; then
  echo "same bytes: $base.msi"
else
  echo "not the same bytes (expected: wixl writes a new package code and times): $base.msi"
fi
exit $status
