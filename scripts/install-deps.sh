#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          zlib1g-dev libminizip-dev libpng-dev libsdl2-dev
          libgtest-dev googletest cc65 zip jlha-utils
          xvfb libx11-dev file python3-pil imagemagick pngcheck ffmpeg
          libcdio-dev libcdio-paranoia-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
