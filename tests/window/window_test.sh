#!/usr/bin/env bash
# The window on a virtual X display (Xvfb, 1920x1080, no window manager):
# its default size, full screen, the end by signals and the one-line
# messages for no display and no sound device.
#   window_test.sh PROGRAM DEMO_DIR
set -euo pipefail
program=$1 demo=$2
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# No display: one line, status 69.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" --frontend=sdl 2>"$work/err" || status=$?
[ "$status" -eq 69 ] || fail "no display: status $status"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "no display: $(cat "$work/err")"

command -v Xvfb >/dev/null && command -v xwininfo >/dev/null || { echo "no Xvfb: skipped"; exit 0; }
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Starts the viewer and waits for its window; sets geometry to "WxH+X+Y".
pid="" geometry=""
window_geometry() {
  xwininfo -root -tree 2>/dev/null | grep '"quillbeam": (' |
    grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 || true
}
start() {
  (cd "$demo" && SDL_AUDIODRIVER=none exec "$program" "$@" /nosound) >/dev/null 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do
    if [ -n "$(window_geometry)" ]; then
      sleep 0.5  # let it settle (full screen follows the first mapping)
      geometry=$(window_geometry)
      return
    fi
    sleep 0.1
  done
  fail "no window"
}
stop() {  # stop SIGNAL EXPECTED_STATUS
  kill -"$1" "$pid"
  local s=0
  wait "$pid" || s=$?
  [ "$s" -eq "$2" ] || fail "SIG$1: status $s, not $2"
  [ "$(cat "$work/err")" = "quillbeam: no audio device; running silent" ] || fail "stderr: $(cat "$work/err")"
}

start
[ "$geometry" = "720x540+600+270" ] || fail "default window $geometry"
stop INT 130
start --fullscreen
[ "$geometry" = "1920x1080+0+0" ] || fail "full screen $geometry"
stop TERM 143
echo "window: all checks passed"
