#!/usr/bin/env bash
# Installs the build into a temporary prefix, stripping whatever the install
# step would strip, and checks the file list and that both programs still run
# (intro keeps the logo appended to it), and that the installed quillbeam
# finds its recorder module when the build has it.
#   install_test.sh BUILD_DIR SOURCE_DIR MODULE_DIR (relative to the prefix) [MODULE...]
#   (MODULE: each loadable module the build makes, e.g. quillbeam-record)
set -euo pipefail
build=$1 src=$2 modules=$3
shift 3
module_files=()
for m in "$@"; do module_files+=("$modules/$m.so"); done
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" --strip >/dev/null

expected=$(
  {
    printf '%s\n' bin/quillbeam-intro bin/quillbeam "${module_files[@]}" \
      share/applications/org.quillbeam.quillbeam.desktop \
      share/icons/hicolor/scalable/apps/org.quillbeam.quillbeam.svg \
      share/metainfo/org.quillbeam.quillbeam.metainfo.xml \
      share/man/man1/quillbeam.1.gz share/man/man1/quillbeam-intro.1.gz \
      share/doc/quillbeam/README.md share/doc/quillbeam/README.intro.md \
      share/doc/quillbeam/copyright share/doc/quillbeam/changelog.Debian.gz share/mime/packages/quillbeam.xml \
      share/bash-completion/completions/quillbeam share/bash-completion/completions/quillbeam-intro \
      share/zsh/vendor-completions/_quillbeam share/zsh/vendor-completions/_quillbeam-intro \
      share/lintian/overrides/quillbeam
    (cd "$src/demo" && find . -type f | sed 's|^\./|share/quillbeam/demo/|')
  } | sort
)
actual=$(cd "$root/usr" && find . -type f | sed 's|^\./||' | sort)
if [ "$expected" != "$actual" ]; then
  echo "installed files differ from the expected list:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

for f in bin/quillbeam-intro bin/quillbeam "${module_files[@]}"; do
  [ -x "$root/usr/$f" ] || [[ $f == *.so ]] || { echo "$f is not executable"; exit 1; }
  # Stripped: no symbol table and no debugging sections left.
  ! readelf -S "$root/usr/$f" | grep -qE '\.(symtab|debug_)' || { echo "$f is not stripped"; exit 1; }
done
"$root/usr/bin/quillbeam" --version | grep -q '^quillbeam ' || { echo "quillbeam --version"; exit 1; }
# Stripped, intro would find no picture behind its image and stop with 100;
# the install appends the logo again: the installed intro shows the same
# logo over the fire as the one in the build tree.
shots=$(mktemp -d)
trap 'rm -rf "$root" "$shots"' EXIT
for exe in "$root/usr/bin/quillbeam-intro" "$build/intro"; do
  status=0
  mkdir -p "$shots/$(basename "$exe")"
  (cd "$shots/$(basename "$exe")" && printf 'wait 3000\nscreenshot logo.png\nkey Esc\nwait-exit 3000\n' |
    "$exe" --script=-) || status=$?
  [ "$status" -eq 0 ] || { echo "$exe exits $status"; exit 1; }
done
cmp "$shots/quillbeam-intro/logo.png" "$shots/intro/logo.png" || { echo "the installed intro shows another picture"; exit 1; }
version=$(sed -n 's/^project(quillbeam VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
for page in quillbeam quillbeam-intro; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1 .* \"quillbeam $version\"" ||
    { echo "$page.1: no version $version in its title line"; exit 1; }
done
if [[ " $* " == *" quillbeam-record "* ]]; then
  status=0
  printf 'wait 300\n' | "$root/usr/bin/quillbeam" --script=- --record="$root/r.mkv" || status=$?
  [ "$status" -eq 75 ] && [ -s "$root/r.mkv" ] || { echo "installed --record exits $status"; exit 1; }
fi
echo "install: $(echo "$actual" | wc -l) files"
