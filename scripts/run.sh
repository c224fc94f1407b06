#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zelvio.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
zelvio_install_packages
zelvio_build "$ZELVIO_ROOT/build"
exec "$ZELVIO_ROOT/build/bin/zelvio"
