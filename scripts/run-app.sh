#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it, with a photo when one is given.
# Usage: scripts/run-app.sh [photo]
# Without a photo it opens the sample photo resources/sample/seeding.jpg.
# Without a display (no DISPLAY set) it runs under a virtual X server (xvfb-run).
# BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

photo=("$root/resources/sample/seeding.jpg")
if [ $# -gt 0 ]; then
  if [ ! -f "$1" ]; then
    echo "run-app: no such file: $1" >&2
    exit 2
  fi
  photo=("$(realpath -- "$1")")
fi

"$root/scripts/install-deps.sh"
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target velimora-studio

app="$build/Velimora Studio"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app" "${photo[@]}"
fi
exec "$app" "${photo[@]}"
