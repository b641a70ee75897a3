#!/usr/bin/env bash
# Builds the HTML engine's libFuzzer target with clang (ASan + UBSan) and runs it for a bounded
# time over fuzz/corpus/html. Crashes are written to build/fuzz/html/.
# Usage: scripts/fuzz-html.sh [seconds, default 120]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
scripts/deps.sh fuzz
out=build/fuzz/html
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I. fuzz/html_fuzz.cpp html/*.cpp -o "$out/html_fuzz"
# New inputs go to a scratch corpus; the seeds in fuzz/corpus/html stay as committed.
cp -n fuzz/corpus/html/* "$out/corpus/" 2>/dev/null || true
"$out/html_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -dict=fuzz/html.dict -artifact_prefix="$out/" -print_final_stats=1
