#!/usr/bin/env bash
# scripts/fuzz.sh TARGET SECONDS: runs the libFuzzer target fuzz/fuzz_TARGET.cpp
# (built with clang, address and undefined sanitizers) for SECONDS, starting
# from its seed corpus. New inputs go to build-fuzz/corpus/TARGET, crashes to
# build-fuzz/artifacts/TARGET. FUZZ_BUILD_DIR chooses another build folder, so
# that several targets can be built and run side by side.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS   (targets: $(cd "$ZELVIO_ROOT/fuzz" && ls fuzz_*.cpp | sed 's/fuzz_//;s/\.cpp//' | tr '\n' ' '))" >&2
  exit 2
fi
target="$1"; seconds="$2"
zelvio_install_packages
dir="${FUZZ_BUILD_DIR:-$ZELVIO_ROOT/build-fuzz}"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$ZELVIO_ROOT" -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVIO_FUZZ=ON -DZELVIO_TESTS=OFF -DZELVIO_BENCH=OFF
fi
cmake --build "$dir" --target "fuzz_$target"
corpus="$dir/corpus/$target"
artifacts="$dir/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$ZELVIO_ROOT/scripts/lsan.supp:print_suppressions=0"
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
# A target may bring a dictionary of its format's tokens.
[ -f "$ZELVIO_ROOT/fuzz/$target.dict" ] && options+=(-dict="$ZELVIO_ROOT/fuzz/$target.dict")
exec "$dir/bin/fuzz_$target" "${options[@]}" "$corpus" "$ZELVIO_ROOT/fuzz/corpus/$target"
