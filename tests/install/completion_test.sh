#!/usr/bin/env bash
# The bash completion made from the option table: option names, a choice's
# values (with and without bash's split at '='), files for file options, and
# nothing the intro does not take. Where zsh is installed, the zsh functions
# parse and complete the same in an interactive zsh.
#   completion_test.sh COMPLETIONS_DIR
set -euo pipefail
dir=$1
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch tune.wav look.txt
# shellcheck disable=SC1091
source "$dir/quillbeam"
compopt() { :; }  # only inside a real completion
complete_words() {  # complete_words FUNCTION WORD...: the completions of the last word
  local fn=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$fn"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
check() {  # check EXPECTED FUNCTION WORD...
  local expected=$1
  shift
  local got
  got=$(complete_words "$@")
  [ "$got" = "$expected" ] || fail "$*: got '$got', expected '$expected'"
}
check "--scale= --scaling= " _quillbeam quillbeam --scal
check "--frontend= " _quillbeam quillbeam --fro
check "auto headless sdl terminal " _quillbeam quillbeam --frontend =
check "sdl " _quillbeam quillbeam --frontend = s
check "--frontend=sdl " _quillbeam quillbeam --frontend=s
check "tune.wav " _quillbeam quillbeam --audio-out = t
check "look.txt " _quillbeam quillbeam l
check "-V " _quillbeam quillbeam -V
check "-j " _quillbeam quillbeam -j
check "" _quillbeam quillbeam -j ""  # a number follows, not a file
check "" _quillbeam_intro quillbeam-intro -j
check "" _quillbeam_intro quillbeam-intro --expo
check "--export= " _quillbeam quillbeam --expo
check "" _quillbeam_intro quillbeam-intro l
complete -p quillbeam quillbeam-intro >/dev/null || fail "not registered"
if command -v zsh >/dev/null; then
  for f in "$dir"/_quillbeam "$dir"/_quillbeam-intro; do zsh -n "$f" || fail "$f does not parse"; done
  # An interactive zsh in a pty completes each line with TAB; Ctrl+T then
  # writes the command line to lines.txt. What it listed is in shown.txt.
  zsh -f -s "$dir" "$work" <<'ZSH' || fail "zsh did not run"
dir=$1 work=$2
zmodload zsh/zpty || exit 1
zpty z env -i HOME=$work TERM=dumb PATH=$PATH zsh -f -i
zpty -w z "fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w z "dump() { print -r -- \"<\$BUFFER>\" >>${(q)work}/lines.txt; BUFFER=; }"
zpty -w z "zle -N dump; bindkey '^T' dump"
for line in "quillbeam --fro" "quillbeam --frontend=s" "quillbeam --drive=C=/ --dr" \
  "quillbeam --audio-out=t" "quillbeam-intro --exp" "quillbeam --record-s" "quillbeam --ex"; do
  zpty -w -n z "$line"$'\t\x14'
done
zpty -w z exit
shown=
while zpty -r z chunk; do shown+=$chunk; done
print -r -- "$shown" >$work/shown.txt
ZSH
  expected='<quillbeam --frontend=>
<quillbeam --frontend=sdl >
<quillbeam --drive=C=/ --drive=>
<quillbeam --audio-out=tune.wav >
<quillbeam-intro --exp>
<quillbeam --record-s>
<quillbeam --export=>'
  [ "$(cat "$work/lines.txt")" = "$expected" ] || fail "zsh completed: $(cat "$work/lines.txt")"
  for text in "--record-scale  -- recorded picture: 720x400 times N, shown at 4:3" \
    "--record-size   -- recorded picture of WxH"; do
    grep -qF -- "$text" "$work/shown.txt" || fail "zsh did not list '$text'"
  done
fi
echo "completion: all checks passed"
