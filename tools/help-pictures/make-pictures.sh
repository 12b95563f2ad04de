#!/usr/bin/env bash
# Makes the user manual's pictures again from the real pages: builds the grabber and the
# simulator, serves a simulated logger on 127.0.0.1, and grabs every page of the grabber's list
# offscreen, once in Chinese and once in English, into resources/help/<language>/images.
# Usage: tools/help-pictures/make-pictures.sh [build folder, default build/test]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/test}
model=KV40-RTD-36CH
port=${TOVREL_PICTURES_PORT:-5725}

cmake --build "$build" --target tovrel-help-pictures tovrel-sim

work=$(mktemp -d)
"$build/tools/sim/tovrel-sim" --model "$model" --tcp "$port" >"$work/sim.log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true; rm -rf "$work"' EXIT
# The simulator listens once it has printed its address.
for _ in $(seq 50); do
  grep -q . "$work/sim.log" && break
  sleep 0.1
done

for language in zh en; do
  run="$work/$language"
  mkdir -p "$run"
  cp "$build"/app/*.qm "$run/"
  cp "$build/store/DAQ.db3" "$run/"
  chmod u+w "$run/DAQ.db3"
  # A sanitizer build reports the offscreen platform's own allocations at exit: not ours to mend.
  (cd "$run" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 TOVREL_PICTURES_MODEL=$model TOVREL_PICTURES_PORT=$port \
    "$build/tools/help-pictures/tovrel-help-pictures" "$root/resources/help/$language/images" "$language")
done
echo "pictures written to $root/resources/help/{zh,en}/images"
