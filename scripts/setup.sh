# Shared set-up for run.sh, test.sh, bench.sh and fuzz.sh: installs the missing
# Debian packages and builds a tree. Sourced, not run.

ZELVIO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

ZELVIO_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libfontconfig-dev
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  libavformat-dev libavcodec-dev linux-libc-dev
  libgtest-dev libbenchmark-dev libexpat1-dev clang-14 libclang-rt-14-dev
  libopencv-imgproc-dev libopencv-imgcodecs-dev
  libopencv-video-dev libopencv-features2d-dev libopencv-stitching-dev
  libpng-dev libjpeg62-turbo-dev
  desktop-file-utils libxml2-utils shared-mime-info dpkg-dev appstream lintian
  weston qt6-wayland
)

# Installs whatever is missing of ZELVIO_PACKAGES, through sudo when not root.
zelvio_install_packages() {
  local missing=()
  local pkg
  for pkg in "${ZELVIO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# zelvio_build DIR [cmake options...]: configures once, then builds incrementally.
zelvio_build() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ZELVIO_ROOT" -B "$dir" -G Ninja "$@"
  fi
  cmake --build "$dir"
}
