#!/usr/bin/env bash
# Builds every libFuzzer target (the fuzz preset: clang, ASan + UBSan) and runs each for a bounded
# time over its seeds in fuzz/corpus/<name>, with fuzz/<name>.dict when there is one. New inputs
# go to build/fuzz/corpus/<name>; a crash is written to build/fuzz/<name>-crash-... and fails.
#   scripts/fuzz.sh [seconds per target, default 60] [target names, default all]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
out=build/fuzz
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do names+=("$(basename "$f" _fuzz.cpp)"); done
fi
for name in "${names[@]}"; do
  echo "== fuzz $name for ${seconds} s"
  mkdir -p "$out/corpus/$name"
  options=()
  [ -f "fuzz/$name.dict" ] && options+=("-dict=fuzz/$name.dict")
  "$out/fuzz/${name}_fuzz" -max_len=65536 -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$out/$name-" -print_final_stats=1 "${options[@]}" \
    "$out/corpus/$name" "fuzz/corpus/$name"
done
