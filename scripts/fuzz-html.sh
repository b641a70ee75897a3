#!/usr/bin/env bash
# Runs the HTML engine's fuzzer (scripts/fuzz.sh) for a bounded time over fuzz/corpus/html.
# Usage: scripts/fuzz-html.sh [seconds, default 120]
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/fuzz.sh "${1:-120}" html
