#!/bin/sh
# Draws the game's icon: a crane truck from the side, its yellow boom raised
# with a crate on the hook, on a sky-blue tile over sand. The drawing is the
# SVG below (our own, from no one else's artwork); rsvg-convert (Debian
# package "librsvg2-bin") renders it at the sizes desktops look for. The
# output is committed in packaging/icons/ (the hicolor theme's layout); run
# this again after changing the drawing.
set -eu

id=com.cranetruck.game
out="$(cd "$(dirname "$0")/.." && pwd)/packaging/icons/hicolor"
command -v rsvg-convert >/dev/null || { echo "make-icon.sh: needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }

mkdir -p "$out/scalable/apps"
svg="$out/scalable/apps/$id.svg"
cat > "$svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Crane Truck</title>
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8fd3f7"/>
      <stop offset="1" stop-color="#4ea6e0"/>
    </linearGradient>
    <clipPath id="tile">
      <rect x="8" y="8" width="240" height="240" rx="52"/>
    </clipPath>
  </defs>
  <g clip-path="url(#tile)">
    <rect x="8" y="8" width="240" height="240" fill="url(#sky)"/>
    <rect x="8" y="196" width="240" height="52" fill="#f6c777"/>
    <rect x="8" y="196" width="240" height="6" fill="#e3ad5a"/>
  </g>
  <!-- boom, cable and crate behind the truck -->
  <line x1="86" y1="138" x2="142" y2="44" stroke="#2f3e4e" stroke-width="26" stroke-linecap="round"/>
  <line x1="86" y1="138" x2="142" y2="44" stroke="#ffcb2b" stroke-width="16" stroke-linecap="round"/>
  <line x1="142" y1="46" x2="142" y2="80" stroke="#2f3e4e" stroke-width="5"/>
  <rect x="123" y="78" width="38" height="32" rx="5" fill="#ff8a2a" stroke="#2f3e4e" stroke-width="5"/>
  <line x1="123" y1="94" x2="161" y2="94" stroke="#c9661a" stroke-width="4"/>
  <!-- chassis, bed and turntable -->
  <rect x="34" y="162" width="188" height="22" rx="6" fill="#2f3e4e"/>
  <rect x="38" y="146" width="124" height="20" rx="4" fill="#a9bdd1" stroke="#2f3e4e" stroke-width="5"/>
  <rect x="66" y="128" width="42" height="22" rx="6" fill="#ffcb2b" stroke="#2f3e4e" stroke-width="5"/>
  <!-- cab -->
  <path d="M160 184 V120 a10 10 0 0 1 10 -10 h22 a10 10 0 0 1 9 6 l18 38 a10 10 0 0 1 1 4 V184 Z"
        fill="#ee5a4f" stroke="#2f3e4e" stroke-width="5" stroke-linejoin="round"/>
  <path d="M174 122 h17 l14 30 h-31 Z" fill="#d4ecfa" stroke="#2f3e4e" stroke-width="4" stroke-linejoin="round"/>
  <!-- wheels -->
  <circle cx="72" cy="192" r="22" fill="#2f3e4e"/>
  <circle cx="72" cy="192" r="9" fill="#cfd8e2"/>
  <circle cx="188" cy="192" r="22" fill="#2f3e4e"/>
  <circle cx="188" cy="192" r="9" fill="#cfd8e2"/>
</svg>
SVG

for size in 16 22 24 32 48 64 128 256 512; do
  dir="$out/${size}x${size}/apps"
  mkdir -p "$dir"
  rsvg-convert -w "$size" -h "$size" -o "$dir/$id.png" "$svg"
done
echo "Icons written under $out"
