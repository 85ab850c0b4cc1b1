#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git python3
  # framework and its Linux dependencies
  juce-modules-source libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
  # GPU: headless EGL on Mesa
  libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  # imaging
  libopencv-dev opencv-data cimg-dev libpotrace-dev liblcms2-dev libsqlite3-dev zlib1g-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev libopenjp2-7-dev libraw-dev libstb-dev libexiv2-dev
  libplist-dev libcups2-dev libexpat1-dev
  # fuzz targets (libFuzzer)
  clang libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev xvfb xauth cups fonts-dejavu-core python3-onnx python3-numpy
  # the GIMP filter host: its plug-in library for the filter executable, GIMP itself for the road test
  gimp libgimp2.0-dev
  # desktop integration checks (desktop entry, metainfo, file types)
  desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
