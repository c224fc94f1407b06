#!/usr/bin/env bash
# Builds a Release tree and the Debian package zelvio_VERSION_ARCH.deb from it
# (CPack, dependencies from dpkg-shlibdeps), then checks the package: its control
# fields and file list, lintian when it is installed (any finding fails), and the
# unpacked programs answering --version. The package lands in build-package/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
zelvio_install_packages

release="$ZELVIO_ROOT/build-release"
out="$ZELVIO_ROOT/build-package"
if [ ! -f "$release/build.ninja" ]; then
  cmake -S "$ZELVIO_ROOT" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVIO_TESTS=OFF -DZELVIO_BENCH=OFF
fi
# Only what the package holds; the fuzz targets and tools stay unbuilt.
cmake --build "$release" --target zelvio zelvio-tool compressed_docs
rm -rf "$out"
cpack --config "$release/CPackConfig.cmake" -B "$out"
deb="$(ls "$out"/zelvio_*.deb)"

echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# Every tag lintian reports fails the package: errors, warnings, and at this level
# information and pedantic notes too.
if command -v lintian >/dev/null; then
  findings="$(lintian -I -E --pedantic --tag-display-limit 0 "$deb" || true)"
  if [ -n "$findings" ]; then
    echo "$findings"
    echo "lintian: the package has findings" >&2
    exit 1
  fi
  echo "lintian: no findings"
fi

# Unpacked, not installed: the programs run from the package's own tree.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
"$unpacked/usr/bin/zelvio" --version
"$unpacked/usr/bin/zelvio-tool" --version
appstreamcli validate --pedantic --no-net "$unpacked/usr/share/metainfo/io.torvane.zelvio.metainfo.xml"
desktop-file-validate "$unpacked/usr/share/applications/io.torvane.zelvio.desktop"
echo "Package: $deb"
