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

# The sounds below play together with each other while the truck works, so
# their peaks are lower and set by the mix: the engine and the crane motor
# loop at -18 and -20 dBFS, an impact peaks at -10 dBFS (scaled down further
# for soft ones), the bridge block's snap and the loss at -14 and -9 dBFS (the
# player starts those twice at once). Engine + motor + impact + snap peak
# below 1.0, and so do engine + motor + loss.

# Engine: a low, buzzing idle, 50 and 100 Hz under a low-pass. Cut from the
# middle of a longer take at a whole number of periods, so it loops without a
# seam; the game raises its pitch with the truck's speed.
sx -n $fmt "$tmp/eng_a.wav" synth 1.5 sawtooth 50
sx -n $fmt "$tmp/eng_b.wav" synth 1.5 square 100 gain -12
sx -m "$tmp/eng_a.wav" "$tmp/eng_b.wav" $fmt "$tmp/eng.wav" lowpass 500 lowpass 900
sx "$tmp/eng.wav" $fmt "$out/engine_loop.wav" trim 0.5 1.0 gain -n -18

# Crane motor: a whining hum, 200 Hz with its octave, pulsing at 8 Hz; cut
# the same way, so it loops.
sx -n $fmt "$tmp/hum_a.wav" synth 1.5 sine 200 tremolo 8 40
sx -n $fmt "$tmp/hum_b.wav" synth 1.5 triangle 400 gain -10
sx -m "$tmp/hum_a.wav" "$tmp/hum_b.wav" $fmt "$tmp/hum.wav" lowpass 1500
sx "$tmp/hum.wav" $fmt "$out/crane_hum.wav" trim 0.5 1.0 gain -n -20

# Impact: a dull thud, a falling low sine with a burst of dark noise.
sx -n $fmt "$tmp/imp_a.wav" synth 0.22 sine 140-45
sx -n $fmt "$tmp/imp_b.wav" synth 0.22 brownnoise lowpass 900 gain -6 fade h 0.001 0.22 0.18
sx -m "$tmp/imp_a.wav" "$tmp/imp_b.wav" $fmt "$out/impact.wav" fade h 0.002 0 0.2 gain -n -10

# Block snap: a sharp click and a short clunk, as a block drops into its slot.
sx -n $fmt "$tmp/snap_a.wav" synth 0.03 square 1800 fade h 0.001 0 0.028
sx -n $fmt "$tmp/snap_b.wav" synth 0.16 triangle 220-110 fade h 0.002 0 0.15 pad 0.02 0
sx -m "$tmp/snap_a.wav" "$tmp/snap_b.wav" $fmt "$out/block_snap.wav" lowpass 4000 fade h 0 0 0.05 gain -n -14

# Loss: three plucked notes stepping down (G4, E4, C4), the last one sagging.
i=0
for note in G4 E4 C4; do
  start=$(awk "BEGIN { print $i * 0.18 }")
  len=0.4
  [ "$note" = C4 ] && len=0.7
  sx -n $fmt "$tmp/l$i.wav" synth "$len" pluck "$note" fade h 0.005 0 0.3 pad "$start" 0
  i=$((i + 1))
done
sx -m "$tmp/l0.wav" "$tmp/l1.wav" "$tmp/l2.wav" $fmt "$out/lose.wav" \
  lowpass 2500 trim 0 1.1 fade h 0 0 0.3 gain -n -9

for f in "$out"/*.wav; do
  printf '%s: %s s\n' "$(basename "$f")" "$(soxi -D "$f")"
done
