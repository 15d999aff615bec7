#!/usr/bin/env bash
# Checks that every tracked C++ source and header is formatted as .clang-format describes.
#
#   tools/check_format.sh          list the files that differ; exit 1 if there are any
#   tools/check_format.sh --fix    reformat those files in place
#   tools/check_format.sh [--fix] FILE...   only the given files
#
# Only clang-format 14 is accepted: other versions lay out the same configuration differently,
# so a tree checked with one would fail with another. CLANG_FORMAT names another binary of that
# version; JOBS=N limits the files formatted at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
if [ "${1:-}" = --fix ]; then
  fix=true
  shift
fi
case "${1:-}" in
  -*) echo "usage: $0 [--fix] [FILE...]" >&2; exit 2 ;;
esac

clang_format=${CLANG_FORMAT:-clang-format-14}
if ! version=$("$clang_format" --version 2>/dev/null); then
  echo "$clang_format not found (Debian package clang-format-14)" >&2
  exit 2
fi
if ! [[ $version =~ version\ 14\. ]]; then
  echo "$clang_format is not clang-format 14: $version" >&2
  exit 2
fi
# Read once here: a configuration clang-format refuses would otherwise be reported per file.
if ! "$clang_format" --style=file --dump-config >/dev/null; then
  echo ".clang-format cannot be read by $clang_format" >&2
  exit 2
fi
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a positive whole number, not '$jobs'" >&2
  exit 2
fi

# Prints the name of each given file that clang-format would change. One clang-format run
# takes a batch of files (its start-up costs more than formatting a file) and answers with one
# list of replacements per file, in the order given; a file with none is formatted. (Unlike
# --dry-run, these lists include the sorting of includes.) A file clang-format cannot format
# is an error, not a difference.
list_differing() {
  "$clang_format" --style=file --output-replacements-xml "$@" |
    awk 'BEGIN { for (i = 1; i < ARGC; i++) { name[i] = ARGV[i]; delete ARGV[i] } }
         /^<\?xml/ { file++ }
         /<replacement / { changed[file] = 1 }
         END { for (i = 1; i <= file; i++) if (changed[i]) print name[i] }' "$@"
  local status=("${PIPESTATUS[@]}")
  [ "${status[0]}" = 0 ] && [ "${status[1]}" = 0 ]
}
export -f list_differing
export clang_format

# NUL-separated so that no file name is split.
if ! differing=$(
  git ls-files -z -- "$@" | { grep -zE '\.(cpp|cc|c|h|hpp)$' || true; } |
    xargs -0 -r -n 32 -P "$jobs" bash -c 'list_differing "$@"' list_differing | sort
); then
  echo "$clang_format failed (see above)" >&2
  exit 2
fi
if [ -z "$differing" ]; then
  exit 0
fi

if $fix; then
  mapfile -t files <<<"$differing"
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 32 -P "$jobs" "$clang_format" --style=file -i
  echo "Reformatted ${#files[@]} file(s):" >&2
  printf '  %s\n' "${files[@]}" >&2
  exit 0
fi

count=$(wc -l <<<"$differing")
echo "$count file(s) differ from .clang-format:" >&2
sed 's/^/  /' <<<"$differing" >&2
echo "Fix them with: tools/check_format.sh --fix" >&2
exit 1
