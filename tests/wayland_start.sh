#!/bin/sh
# wayland_start.sh PROGRAM: starts the program in a headless Wayland compositor with
# no X display and nothing choosing its platform plug-in. It has to come up on
# Wayland by itself, paint, quit and say nothing on standard error. Skipped (77)
# without weston or Qt's Wayland plug-in. Leaks are the test suites' business: in a
# sanitizer build only the start counts here.
set -eu
program="$1"
if ! command -v weston >/dev/null; then
  echo "SKIPPED: weston is not installed"
  exit 77
fi
if ! dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIPPED: qt6-wayland is not installed"
  exit 77
fi

runtime="$(mktemp -d)" # private to the user, as a session's runtime folder is
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT

env -u DISPLAY XDG_RUNTIME_DIR="$runtime" \
  weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
deadline=$(( $(date +%s) + 60 ))
while [ ! -S "$runtime/wayland-test" ]; do
  if [ "$(date +%s)" -ge "$deadline" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "weston did not start:"
    cat "$runtime/weston.log"
    exit 1
  fi
  sleep 0.1
done

mkdir "$runtime/home"
status=0
env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test \
  HOME="$runtime/home" XDG_CONFIG_HOME="$runtime/home/.config" XDG_DATA_HOME="$runtime/home/.local/share" \
  XDG_CACHE_HOME="$runtime/home/.cache" ZELVIO_QUIT_AFTER_FIRST_PAINT=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  "$program" --synthetic-camera 2>"$runtime/errors" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program exited with $status on Wayland:"
  cat "$runtime/errors"
  exit 1
fi
if [ -s "$runtime/errors" ]; then
  echo "the program wrote on standard error on Wayland:"
  cat "$runtime/errors"
  exit 1
fi
echo "started and quit on Wayland, silently"
