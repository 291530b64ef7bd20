#!/usr/bin/env bash
# The CPU a steady windowed frame costs on a weak GPU (Mesa's llvmpipe with
# two threads, under a private Xvfb), side by side with another program's
# frame: a scene of about a level's size in Godot 3 (../shared/peers/
# godot-render, Debian's godot3), or another build of this game.
#   bench/render_ratio.sh GAME [ROUNDS]
# QUALITY=0|1 (low, high; default 0), SCALE=50..100 (the render scale in
# percent; default 100, held for the run), LEVEL=N (default 3).
# Against: PEER=mobile (Godot's GLES2 renderer, the default) or
# PEER=desktop (its GLES3 renderer, no multisampling), or BASE=OTHER_GAME
# (the same run of another build, e.g. main's, for before and after).
# Each run is fixed-step, so start-up cancels out in
# (CPU of 900 frames - CPU of 450) / 450; each round runs the two programs
# back to back and prints their ratio (below 1: GAME is cheaper), the
# median of the rounds closes, with the load average before and after: the
# machine is shared, so read the median, never one round.
set -u
game=${1:?usage: render_ratio.sh PATH/TO/cranetruck [ROUNDS]}
rounds=${2:-5}
quality=${QUALITY:-0}
scale=${SCALE:-100}
level=${LEVEL:-3}
peer=${PEER:-mobile}
base=${BASE:-}
here=$(cd "$(dirname "$0")" && pwd)
peerdir=${PEER_DIR:-$here/../../shared/peers/godot-render}
[ -d "$peerdir" ] || peerdir=/work/shared/peers/godot-render
for tool in xvfb-run python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "render_ratio.sh: needs $tool" >&2; exit 2; }
done
if [ -z "$base" ] && ! command -v godot3 >/dev/null; then
  echo "render_ratio.sh: needs godot3 for the peer (apt-get install godot3), or BASE=OTHER_GAME" >&2
  exit 2
fi
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
export LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

cpu() { awk '{printf "%.3f", $1 + $2}' "$1"; }
# CPU seconds of FRAMES frames of a build of the game. The quality and the
# scale are held for the run where the build has the flags for it (an older
# build keeps a stored quality and has no scale).
game_run() {
  local exe=$1 frames=$2 data="$d/data-$RANDOM" hold=()
  mkdir -p "$data"
  echo "{\"currentLevel\":$level,\"renderQuality\":$quality,\"renderScale\":$scale}" >"$data/prefs.json"
  if "$exe" --help | grep -q -- --render-quality; then
    hold=(--render-quality "$([ "$quality" = 1 ] && echo high || echo low)" --render-scale "$scale")
  elif [ "$scale" != 100 ]; then
    echo "render_ratio.sh: $exe has no render scale" >&2
    exit 2
  fi
  /usr/bin/time -f "%U %S" -o "$d/t" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$exe" --window 540x960 --fixed-step --frames "$frames" "${hold[@]}" --data-dir "$data" >/dev/null 2>&1
  cpu "$d/t"
}
peer_run() {
  local frames=$1 driver=GLES2
  [ "$peer" = desktop ] && driver=GLES3
  mkdir -p "$d/home"
  HOME="$d/home" FRAMES="$frames" /usr/bin/time -f "%U %S" -o "$d/t" xvfb-run -a -s "-screen 0 1280x1024x24" \
    godot3 --path "$peerdir" --video-driver "$driver" --resolution 540x960 >/dev/null 2>&1
  cpu "$d/t"
}
other_run() { if [ -n "$base" ]; then game_run "$base" "$1"; else peer_run "$1"; fi; }

what="quality $quality, scale $scale%, level $level against ${base:-the $peer peer}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $what"
ratios=""
for r in $(seq "$rounds"); do
  # Alternate which goes first, so a change in the machine's load hits both.
  if [ $((r % 2)) -eq 1 ]; then
    ga=$(game_run "$game" 450); gb=$(game_run "$game" 900); oa=$(other_run 450); ob=$(other_run 900)
  else
    oa=$(other_run 450); ob=$(other_run 900); ga=$(game_run "$game" 450); gb=$(game_run "$game" 900)
  fi
  line=$(python3 -c "
g = ($gb - $ga) / 450 * 1000; o = ($ob - $oa) / 450 * 1000
print(f'{g:.2f} ms {o:.2f} ms {g / max(o, 1e-6):.3f}')")
  set -- $line
  echo "round $r: game $1 ms/frame, other $3 ms/frame, ratio $5"
  ratios="$ratios $5"
done
echo "median ratio: $(echo $ratios | tr ' ' '\n' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}') ($what)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
