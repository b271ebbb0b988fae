#!/usr/bin/env bash
# The window on a virtual X display (Xvfb, 1920x1080, no window manager):
# its default size from the display or the settings file, its class, icon
# and title, full screen, the mouse wheel, drops (by XDND_DROP, a small XDND
# sender), the end by signals and the one-line messages for no display, no
# sound device and a bad settings line.
#   window_test.sh PROGRAM DEMO_DIR [XDND_DROP]
set -euo pipefail
program=$1 demo=$2 xdnd_drop=${3:-}
fail() { echo "FAIL: $*"; exit 1; }
# A command that ends the script by `set -e` says which.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (status $?)"' ERR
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

# A bad settings line: one line naming file and line, status 78.
mkdir -p "$work/config/quillbeam"
printf 'scale = 1\nscaling = blurry\n' >"$work/config/quillbeam/config"
status=0
XDG_CONFIG_HOME="$work/config" "$program" --frontend=sdl >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 78 ] || fail "bad settings: status $status"
[ "$(cat "$work/err")" = "quillbeam: $work/config/quillbeam/config:2: bad value in scaling (sharp|integer|smooth)" ] ||
  fail "bad settings: $(cat "$work/err")"
printf 'scale = 1\n' >"$work/config/quillbeam/config"
export XDG_CONFIG_HOME="$work/none"

command -v Xvfb >/dev/null && command -v xwininfo >/dev/null || { echo "no Xvfb: skipped"; exit 0; }
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Starts the viewer and waits for its window; sets geometry to "WxH+X+Y".
pid="" geometry=""
window_geometry() {
  xwininfo -root -tree 2>/dev/null | grep '("org.quillbeam.quillbeam" "org.quillbeam.quillbeam")' |
    grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1 || true
}
# The window's id (a renderer may have made the window anew meanwhile, and
# xwininfo fails when a window goes while it walks the tree: asked again).
window_id() {
  local id=""
  for _ in $(seq 50); do
    id=$(xwininfo -root -tree 2>/dev/null | grep '("org.quillbeam.quillbeam"' | awk '{ print $1 }' | head -1 || true)
    [ -n "$id" ] && xprop -id "$id" WM_CLASS >/dev/null 2>&1 && { echo "$id"; return; }
    sleep 0.1
  done
  echo "FAIL: no window id" >&2
  exit 1
}
start() {
  (cd "$demo" && SDL_AUDIODRIVER=none exec "$program" "$@" /nosound) >/dev/null 2>"$work/err" &
  pid=$!
  for _ in $(seq 300); do  # a loaded machine may take seconds to map it
    if [ -n "$(window_geometry)" ]; then
      geometry=$(window_geometry)
      return
    fi
    sleep 0.1
  done
  fail "no window after 30 s: $(cat "$work/err")"
}
# The window reaches GEOMETRY within 10 s (full screen follows the first
# mapping, later on a loaded machine); else fails with WHAT.
expect_geometry() {  # expect_geometry GEOMETRY WHAT
  for _ in $(seq 100); do
    [ "$geometry" = "$1" ] && return 0
    sleep 0.1
    geometry=$(window_geometry)
  done
  fail "$2 $geometry"
}
stop() {  # stop SIGNAL EXPECTED_STATUS
  kill -"$1" "$pid"
  local s=0
  wait "$pid" || s=$?
  [ "$s" -eq "$2" ] || fail "SIG$1: status $s, not $2"
  [ "$(cat "$work/err")" = "quillbeam: no audio device; running silent" ] || fail "stderr: $(cat "$work/err")"
}

start
# The largest 4:3 picture in 80 % of the display's height.
expect_geometry "1152x864+384+108" "default window"
# The class is the desktop id, the icon the project's, the title names the folder shown.
wid=$(window_id)
# All of xprop's output: cut short by a pipe to head, the icon's pixels would
# end xprop by SIGPIPE now and then, and pipefail the test with it.
props=$(xprop -id "$wid" WM_CLASS _NET_WM_ICON)
grep -qF 'WM_CLASS(STRING) = "org.quillbeam.quillbeam", "org.quillbeam.quillbeam"' <<<"$props" ||
  fail "class: ${props:0:200}"
grep -qF '_NET_WM_ICON(CARDINAL) = 	Icon (64 x 64):' <<<"$props" || fail "icon: ${props:0:200}"
# The title as set, without xprop's escapes; it names what is shown once
# the first picture is. (The folders above may have ~N aliases: only the
# path's ends are known.)
title() { xprop -id "$wid" _NET_WM_NAME | sed -e 's/^[^"]*"//' -e 's/"$//' -e 's/\\\\/\\/g'; }
wait_title() {  # wait_title SUFFIX
  for _ in $(seq 100); do [[ "$(title)" == "quillbeam — C:\\"*"$1" ]] && return 0; sleep 0.1; done
  fail "title: $(title), not quillbeam — C:\\...$1"
}
wait_title '\DEMO'
stop INT 130
# The settings file sizes the window; the command line wins over it.
XDG_CONFIG_HOME="$work/config" start
expect_geometry "640x480+640+300" "scale = 1 from the settings:"
stop TERM 143
XDG_CONFIG_HOME="$work/config" start --scale=2
expect_geometry "1280x960+320+60" "--scale=2 over the settings:"
stop TERM 143
# The mouse wheel moves the list as Down and Up do: the picture changes and comes back.
if command -v xdotool >/dev/null && command -v xwd >/dev/null; then
  start
  wid=$(xdotool search --classname '^org\.quillbeam\.quillbeam$' | head -1)
  shot() { xwd -silent -id "$wid" | md5sum; }
  still=""  # once the opening screen has settled
  for _ in $(seq 20); do
    sleep 0.3
    now=$(shot)
    [ "$now" = "$still" ] && break
    still=$now
  done
  # A loaded machine may take a while to answer: each step is waited for.
  shot_is() {  # shot_is =|!= PICTURE: true once the window's picture is (not) it, within 10 s
    for _ in $(seq 50); do
      if [ "$1" = "=" ]; then [ "$(shot)" = "$2" ] && return 0; else [ "$(shot)" != "$2" ] && return 0; fi
      sleep 0.2
    done
    return 1
  }
  xdotool mousemove --window "$wid" 100 100 click 5
  shot_is != "$still" || fail "the wheel did not move the list"
  xdotool click 4
  shot_is = "$still" || fail "the wheel up did not move it back"
  stop TERM 143
fi
# Full screen, drawn by the CPU into the window's framebuffer (how it draws
# where OpenGL is a software rasteriser, as under Xvfb) and by SDL's renderer:
# the picture fills the new size (the lower half of the display is not black).
drawn() {
  local shot
  for _ in $(seq 20); do
    shot=$(xwd -silent -root | tail -c $((1920 * 540 * 4)) | tr -d '\000' | head -c 1 | wc -c)
    [ "$shot" -eq 1 ] && return 0
    sleep 0.2
  done
  return 1
}
for driver in "" software; do
  SDL_RENDER_DRIVER=$driver start --fullscreen
  expect_geometry "1920x1080+0+0" "full screen"
  if command -v xwd >/dev/null; then drawn || fail "full screen (${driver:-framebuffer}): nothing drawn"; fi
  stop TERM 143
done
# A ZIP dropped on the window opens as `quillbeam PATH` would: the browser
# starts over inside it; a file dropped there is opened, and Esc returns to
# its folder.
if [ -n "$xdnd_drop" ]; then
  mkdir -p "$work/drop"
  printf '\033[1;33mHELLO FROM A ZIP\033[0m\r\n' >"$work/drop/HELLO.ANS"
  (cd "$work/drop" && cmake -E tar cf ../art.zip --format=zip HELLO.ANS)
  start
  wid=$(window_id)
  "$xdnd_drop" "$wid" "$work/art.zip" || fail "the drop was not taken"
  wait_title '\ART.ZIP'
  "$xdnd_drop" "$wid" "$work/drop/HELLO.ANS" || fail "the second drop was not taken"
  wait_title 'DROP\HELLO.ANS'
  stop TERM 143
fi
echo "window: all checks passed"
