#!/usr/bin/env bash
# Builds the settings-text fuzzer (libFuzzer with ASan and UBSan) into build/fuzz and runs it for
# a bounded time. New inputs go to build/fuzz/corpus/settings; fuzz/corpus/settings holds seeds.
#   scripts/fuzz-settings.sh [seconds]     default 60
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
out=build/fuzz
mkdir -p "$out/corpus/settings"

# One large file near the length limit, so that long inputs are mutated from the start (libFuzzer
# otherwise grows input lengths slowly).
big="$out/corpus/settings/large-seed"
if [ ! -f "$big" ]; then
  awk 'BEGIN { printf "#large\r\nclassnames=4096\r\n";
               for (i = 0; i < 3000; i++) printf "%s%d=C%d%s\r\n", (i % 7 ? "classname" : "ClassName"), i, i, (i % 2 ? ",X" : "");
               printf "excludeminimized=yes\r\nseconds=9\r\n" }' >"$big"
fi

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -Wall -Wextra -Werror -I. \
  fuzz/settings_fuzz.cpp settings/settings_text.cpp core/checkable_list.cpp \
  -o "$out/settings_fuzz"

"$out/settings_fuzz" -max_len=65536 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" "$out/corpus/settings" fuzz/corpus/settings
