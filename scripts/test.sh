#!/usr/bin/env bash
# Builds the development configuration (ASan + UBSan) and runs every test.
# PRESET=fast does the same in the optimised development build (no
# sanitizers). Warnings are errors here (CRANETRUCK_WERROR; WERROR=OFF to
# build past one). Rendering tests need a display: a private Xvfb is started
# when none is set.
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
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${n}" ] && break; sleep 0.1; done
      break
    fi
  done
fi
# Leak checks on; only leaks of system libraries are suppressed (the list in
# scripts/lsan.supp is built into every program).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
ctest --preset "$preset" -j "$jobs" "$@"
