#!/usr/bin/env bash
# The man pages format without warnings and document every option the
# program's --help lists.
#   man_test.sh PROGRAM MAN_PAGE
set -euo pipefail
program=$1 page=$2
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
missing=0
for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "${option//-/\\-}" "$page" || { echo "$page does not describe $option"; missing=1; }
done
exit $missing
