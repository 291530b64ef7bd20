#!/usr/bin/env bash
# Builds the development configuration (ASan + UBSan) and runs every test.
# PRESET=fast does the same in the optimised development build (no
# sanitizers). Warnings are errors here (CRANETRUCK_WERROR; WERROR=OFF to
# build past one). Rendering tests need a display: a private Xvfb is started
# when none is set, and then a rendering test that skips fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/deps.sh
jobs="${JOBS:-$(nproc)}"
preset="${PRESET:-dev}"
cmake --preset "$preset" -DCRANETRUCK_WERROR="${WERROR:-ON}" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      Xvfb ":$n" -screen 0 1400x2400x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X${n}" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
      done
      if [ -e "/tmp/.X11-unix/X${n}" ]; then
        export DISPLAY=":$n"
      else
        echo "Xvfb :$n did not start" >&2
      fi
      break
    fi
  done
fi
# With a display every rendering test must draw: one that finds no display
# fails instead of skipping (tests/NoDisplay.h). CI always has one.
if [ -n "${DISPLAY:-}" ]; then
  export CRANETRUCK_DISPLAY_REQUIRED=1
elif [ -n "${CI:-}" ]; then
  echo "CI has no display for the rendering tests (Xvfb is in packages.txt)" >&2
  exit 1
fi
# Leak checks on; only leaks of system libraries are suppressed (the list in
# scripts/lsan.supp is built into every program).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
ctest --preset "$preset" -j "$jobs" "$@"
