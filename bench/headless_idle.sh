#!/bin/bash
# Headless speed: how many times faster than real time the browser idles for
# 600 virtual seconds on the demo pack, with the tune (nobody listens), with
# /nosound, and with the tune written to a WAV file.
# Usage: headless_idle.sh [BINARY]   (default: build/quillbeam)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(readlink -f "${1:-$here/../build/quillbeam}")
seconds=${SECONDS_VIRTUAL:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'wait %d\nkey Esc\nwait-exit 5000\n' $((seconds * 1000)) >"$work/idle.txt"
cd "$here/../demo"
run() {
  local label=$1
  shift
  local start end
  start=$(date +%s.%N)
  "$bin" --script="$work/idle.txt" "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v l="$label" -v s="$start" -v e="$end" -v v="$seconds" \
    'BEGIN { printf "%-22s %8.2f s wall  %8.0fx real time\n", l, e - s, v / (e - s) }'
}
run "tune" 
run "/nosound" /nosound
run "tune, --audio-out" --audio-out="$work/tune.wav"
