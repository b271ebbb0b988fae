#!/usr/bin/env bash
# Builds the Debian package and checks its control file: a dependency on
# the package of every library its programs and modules link
# (found from the files themselves: each ELF file's needed libraries, where
# the dynamic linker finds them, and the package dpkg says owns that file).
#   package_test.sh BUILD_DIR [recorder]   (recorder: the build has the module)
set -euo pipefail
build=$1
recorder=${2:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/quillbeam_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = quillbeam ] || { echo "package name"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
root="$out/root"
dpkg-deb -x "$deb" "$root"
# The package owning a library file, tried as the linker names it and with
# /usr added or taken away (merged /usr: dpkg knows one of the two).
owner() {
  local p
  for p in "$1" "/usr$1" "${1#/usr}"; do
    dpkg -S "$p" 2>/dev/null | sed -n '1s/^\([^:,]*\).*/\1/p' | grep . && return 0
  done
  return 1
}
packages=()
while IFS= read -r elf; do
  resolved=$(ldd "$elf")
  for so in $(readelf -d "$elf" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    path=$(awk -v so="$so" '$1 == so && $2 == "=>" { print $3 }' <<<"$resolved")
    [ -n "$path" ] || { echo "$elf: $so is not found by the dynamic linker"; exit 1; }
    pkg=$(owner "$path") || { echo "$elf: no package owns $path ($so)"; exit 1; }
    packages+=("$pkg")
  done
done < <(find "$root" -type f \( -perm -u+x -o -name '*.so' \) -exec sh -c 'head -c4 "$1" | grep -q ELF' _ {} \; -print)
[ "${#packages[@]}" -gt 0 ] || { echo "the package links no libraries"; exit 1; }
# Versioned, as the library's shlibs file says; a symbols file may give the
# symbols used no minimum (then dpkg-shlibdeps rightly writes none).
for lib in $(printf '%s\n' "${packages[@]}" | sort -u); do
  entry=$(grep -Eo "(^|, )${lib//+/\\+}( \([^)]*\))?(,|$)" <<<"$depends") || { echo "no dependency on $lib"; exit 1; }
  grep -q '(>= ' <<<"$entry" || compgen -G "/var/lib/dpkg/info/$lib:*.symbols" >/dev/null ||
    compgen -G "/var/lib/dpkg/info/$lib.symbols" >/dev/null || { echo "no versioned dependency on $lib"; exit 1; }
done
echo "linked: $(printf '%s\n' "${packages[@]}" | sort -u | tr '\n' ' ')"
dpkg-deb -c "$deb" >"$out/contents"
grep -q ' \./usr/bin/quillbeam-intro$' "$out/contents" || { echo "quillbeam-intro is not in the package"; exit 1; }
! grep -q ' \./usr/bin/intro$' "$out/contents" || { echo "the package claims /usr/bin/intro"; exit 1; }
! grep -q ' \./usr/share/man/man1/intro\.1\.gz$' "$out/contents" || { echo "the package claims intro(1)"; exit 1; }

# Unpacked, the package's quillbeam records through its own module; without
# the module (taken out, or a build without the recorder) only --record
# fails, in one line.
module=$(cd "$root" && find . -name quillbeam-record.so)
qb="$root/usr/bin/quillbeam"
if [ -n "$recorder" ]; then
  [ -n "$module" ] || { echo "the recorder module is not in the package"; exit 1; }
  status=0
  printf 'wait 300\n' | "$qb" --script=- --record="$out/r.mkv" 2>"$out/err" || status=$?
  [ "$status" -eq 75 ] && [ -s "$out/r.mkv" ] || { echo "unpacked --record exits $status"; cat "$out/err"; exit 1; }
  rm "$root/$module"
else
  [ -z "$module" ] || { echo "a build without the recorder packs its module"; exit 1; }
fi
status=0
printf 'wait 300\n' | "$qb" --script=- --record="$out/s.mkv" 2>"$out/err" || status=$?
[ "$status" -eq 69 ] && [ "$(wc -l <"$out/err")" -eq 1 ] && [ ! -e "$out/s.mkv" ] ||
  { echo "without the module --record exits $status:"; cat "$out/err"; exit 1; }
status=0
printf 'wait 300\n' | "$qb" --script=- --audio-out="$out/a.wav" || status=$?
[ "$status" -eq 75 ] && [ -s "$out/a.wav" ] || { echo "without the module a run exits $status"; exit 1; }
echo "package: $(grep -c . "$out/contents") entries${module:+; the module at ${module#.}}"
