#!/bin/sh
# Makes the game's sound effects with sox (Debian package "sox").
# The output is committed in assets/sounds/; run this again after changing
# a recipe. Every sound is mono, 16-bit, 22050 Hz, with soft attacks and
# releases so nothing clicks. -R keeps noise repeatable and -D turns off
# dither, so the same recipe always gives the same file. Peaks sit at -6 dBFS:
# the sound-effect player starts a clip twice at once on one source (its
# one-shot and its own playback), and the doubled sound must not clip.
set -eu

out="$(cd "$(dirname "$0")/.." && pwd)/assets/sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

fmt="-r 22050 -c 1 -b 16"
sx() { sox -R -D "$@"; }

# Button tap: a short, round "pop" falling from 1100 to 700 Hz.
sx -n $fmt "$tmp/tap_a.wav" synth 0.09 sine 1100-700
sx -n $fmt "$tmp/tap_b.wav" synth 0.09 sine 2200-1400 gain -14
sx -m "$tmp/tap_a.wav" "$tmp/tap_b.wav" $fmt "$out/button_tap.wav" \
  fade h 0.004 0 0.075 gain -n -6

# Mechanical click: a low thump with a little filtered noise on top.
sx -n $fmt "$tmp/click_a.wav" synth 0.07 sine 260-120
sx -n $fmt "$tmp/click_b.wav" synth 0.07 pinknoise lowpass 2500 gain -12
sx -m "$tmp/click_a.wav" "$tmp/click_b.wav" $fmt "$out/mechanical_click.wav" \
  fade h 0.002 0 0.06 gain -n -6

# Lever tap: a woody "tock", a triangle wave dropping slightly in pitch.
sx -n $fmt "$out/lever_tap.wav" synth 0.11 triangle 560-430 lowpass 3000 \
  fade h 0.003 0 0.095 gain -n -6

# Wheel tap: two quick, light ratchet ticks.
sx -n $fmt "$tmp/tick.wav" synth 0.035 sine 1500-1000 fade h 0.002 0 0.03
sx "$tmp/tick.wav" $fmt "$tmp/tick2.wav" pad 0.045 0 gain -3
sx -m "$tmp/tick.wav" "$tmp/tick2.wav" $fmt "$out/wheel_tap.wav" gain -n -6

# Win: a rising C major arpeggio of plucked notes, the last one ringing on.
i=0
for note in C5 E5 G5 C6; do
  start=$(awk "BEGIN { print $i * 0.13 }")
  len=0.45
  [ "$note" = C6 ] && len=0.62
  sx -n $fmt "$tmp/n$i.wav" synth "$len" pluck "$note" fade h 0.005 0 0.3 pad "$start" 0
  i=$((i + 1))
done
sx -m "$tmp/n0.wav" "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/n3.wav" $fmt "$out/win.wav" \
  lowpass 3500 trim 0 1.0 fade h 0 0 0.25 gain -n -6

for f in "$out"/*.wav; do
  printf '%s: %s s\n' "$(basename "$f")" "$(soxi -D "$f")"
done
