#!/usr/bin/env bash
# Every Debian package the build, the tests and the two programs need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache clang lld libclang-rt-14-dev pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qt6-pdf-dev libgl-dev libx11-dev libjpeg-dev
    libqpdf-dev libzip-dev zipcmp libcurl4-openssl-dev curl libssl-dev openssl nlohmann-json3-dev libxml2-dev
    libhunspell-dev libpng-dev libtiff-dev hunspell-en-us fonts-liberation fonts-dejavu-core fontconfig poppler-utils zip unzip python3
    linux-perf
    # The picture tests make scans as a user's tools make them.
    netpbm libjpeg-turbo-progs
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
