#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the normal
# build, once with the address and undefined-behaviour sanitizers.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
zelvio_install_packages

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$ZELVIO_ROOT/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=$(nproc)

echo "== normal build"
zelvio_build "$ZELVIO_ROOT/build"
ctest --test-dir "$ZELVIO_ROOT/build" --output-on-failure -j "$jobs"

# ctest runs each test case in a process of its own; each program run whole shows
# what one test leaves behind for the next (a window, a setting, work still queued).
echo "== each test program whole"
whole_logs="$ZELVIO_ROOT/build/whole-tests"
mkdir -p "$whole_logs"
printf '%s\n' "$ZELVIO_ROOT"/build/bin/test_* | xargs -P "$jobs" -I{} bash -c '
  log="$1/$(basename "$2").log"
  if ! timeout 600 "$2" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAILED when run whole: $2 (log: $log)"
    exit 1
  fi' _ "$whole_logs" {}

echo "== sanitizer build (address, undefined)"
zelvio_build "$ZELVIO_ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZELVIO_SANITIZE=ON
# LeakSanitizer's tracer now and then crashes at process exit ("Tracer caught
# signal 11") after a test has passed; a test that fails twice is a real failure.
no_leak_check='CorpusLoad|PrintsOnePageScaledFromTheTopLeft|AnImageOpensUntitledAndModifiedAndSavesAsADocument'
ctest --test-dir "$ZELVIO_ROOT/build-asan" --output-on-failure -j "$jobs" --repeat until-pass:2 -E "$no_leak_check"
# After the TIFF suite (libtiff's decoders), after the test that prints a page to a PDF
# file and paints it into an image, and after the one that opens a picture and saves it
# as a document with the thread pool's reduced copies on screen, the tracer crashes at
# exit every time, in the dynamic thread-local storage of a library loaded meanwhile;
# those run with address and undefined checks but without the leak check. (Turning off
# the scan of thread-local storage instead reports the loader's own blocks as leaks.)
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  ctest --test-dir "$ZELVIO_ROOT/build-asan" --output-on-failure -j "$jobs" -R "$no_leak_check"

