#!/usr/bin/env bash
# The physics step's cost as callgrind counts it: instructions of the 500
# steps of every bench_physics case, ours and bare Bullet, and their ratio.
# The same figures on a busy machine as on an idle one (wall time is not).
# Usage: bench/physics_instructions.sh [PATH/TO/bench_physics [CUBES]]
# (CUBES: only the cases of that many cubes). Each dump stays in $KEEP when
# set, for callgrind_annotate.
set -eu
exe=${1:-build/fast/bench/bench_physics}
only=${2:-}
if ! command -v valgrind >/dev/null; then
  echo "physics_instructions.sh: needs valgrind (apt-get install valgrind)" >&2
  exit 2
fi
d=$(mktemp -d)
trap 'if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP"; cp "$d"/cg.* "$KEEP"/; fi; rm -rf "$d"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$d/cg.%p" "$exe" --instructions $only >"$d/out" 2>"$d/log" || {
  cat "$d/log" >&2
  exit 1
}
# Each dump names its case in the trigger line and its count in "summary:".
for f in "$d"/cg.*; do
  case=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
  ir=$(sed -n 's/^summary: //p' "$f")
  [ -n "$case" ] && echo "$case $ir"
done | python3 -c '
import sys
counts = {}
for line in sys.stdin:
    *case, ir = line.split()
    counts[" ".join(case)] = int(ir)
def order(key):
    sleeping, cubes = key.split()[1:3]
    return (sleeping != "sleeping=on", int(cubes.split("=")[1]))
for key in sorted((k for k in counts if k.startswith("ours")), key=order):
    rest = key[len("ours "):]
    bare = counts.get("bare " + rest)
    if bare:
        print(f"{rest:28s} engine {counts[key]/500/1e3:9.1f} k instructions/step, bare Bullet {bare/500/1e3:9.1f} k, ratio {counts[key]/bare:.3f} (goal <= 1.05)")
'
cat "$d/out"
