#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its ratio to a reference
# measured in the same run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
zelvio_install_packages
zelvio_build "$ZELVIO_ROOT/build"
for bench in "$ZELVIO_ROOT"/build/bin/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
