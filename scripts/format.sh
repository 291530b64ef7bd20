#!/usr/bin/env bash
# The C++ sources as clang-format 14 writes them with .clang-format.
#   bash scripts/format.sh          lists every file that differs and fails
#                                   (CI runs this)
#   bash scripts/format.sh --fix    formats those files in place
#   bash scripts/format.sh FILE...  the same for the files named (with --fix too)
# Hand-aligned tables, and the JavaScript inside EM_ASM, stand between
# "// clang-format off" and "// clang-format on".
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
fix=0
if [ "${1:-}" = --fix ]; then fix=1; shift; fi

tool=""
for t in clang-format-14 clang-format; do
  if command -v "$t" >/dev/null && "$t" --version | grep -q 'version 14\.'; then tool="$t"; break; fi
done
if [ -z "$tool" ]; then
  bash scripts/deps.sh clang-format
  tool=clang-format-14
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.c' '*.inl')
fi
unformatted=()
for f in "${files[@]}"; do
  if ! "$tool" --style=file "$f" | cmp -s - "$f"; then unformatted+=("$f"); fi
done
if [ ${#unformatted[@]} -eq 0 ]; then
  echo "Format: all ${#files[@]} C++ files as clang-format 14 writes them"
  exit 0
fi
if [ $fix -eq 1 ]; then
  "$tool" --style=file -i "${unformatted[@]}"
  printf 'Formatted: %s\n' "${unformatted[@]}"
  exit 0
fi
echo "Not formatted as .clang-format says (bash scripts/format.sh --fix formats them):" >&2
printf '  %s\n' "${unformatted[@]}" >&2
exit 1
