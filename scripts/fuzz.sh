#!/usr/bin/env bash
# Builds one libFuzzer target of fuzz/ into build-fuzz/ (clang, ASan, UBSan) and runs
# it for the given number of seconds. Further arguments go to libFuzzer.
#   scripts/fuzz.sh dfm_text_fuzz 600
# The corpus grows in build-fuzz/corpus/NAME; fuzz/seeds/NAME and fuzz/NAME.dict are
# used when they exist; crashing inputs land in build-fuzz/artifacts/. Once its fault is fixed,
# a crashing input goes to fuzz/crashes/NAME/, where the ordinary build's replay test
# (fuzz_replay.NAME) runs it with the seeds.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 NAME SECONDS [libFuzzer options...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1
seconds=$2
shift 2
build=${VINTRAK_FUZZ_BUILD_DIR:-$root/build-fuzz}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVINTRAK_FUZZ=ON >/dev/null
cmake --build "$build" --target "$name" -j3

corpus=$build/corpus/$name
mkdir -p "$corpus" "$build/artifacts"
options=(-max_total_time="$seconds" -timeout=20 -print_final_stats=1
  -artifact_prefix="$build/artifacts/$name-")
[ -f "$root/fuzz/$name.dict" ] && options+=(-dict="$root/fuzz/$name.dict")
inputs=("$corpus")
[ -d "$root/fuzz/seeds/$name" ] && inputs+=("$root/fuzz/seeds/$name")
exec "$build/fuzz/$name" "${options[@]}" "$@" "${inputs[@]}"
