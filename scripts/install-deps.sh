#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
# The Windows program needs more of the system: the i386 architecture (for
# Wine's 32-bit side) and source lists (apt-get source of the libraries that
# are built for it).
set -euo pipefail
PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          zlib1g-dev libminizip-dev libpng-dev libsdl2-dev
          libgtest-dev googletest cc65 zip jlha-utils
          xvfb libx11-dev file python3-pil imagemagick pngcheck ffmpeg
          libcdio-dev libcdio-paranoia-dev libimgui-dev fonts-ipafont-gothic
          fonts-dejavu-core libfreetype-dev
          g++-mingw-w64-i686 binutils-mingw-w64-i686 libz-mingw-w64-dev dpkg-dev wine wine32:i386)
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
lists_changed=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "adding the i386 architecture"
  "${SUDO[@]}" dpkg --add-architecture i386
  lists_changed=1
fi
# Source lists beside the Debian binary lists already configured, when none
# are: the deb822 stanzas of Debian's archives with their type changed.
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "adding Debian source lists"
  sources=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$sources"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list >"$sources.list"
    [ -s "$sources.list" ] && "${SUDO[@]}" install -m 644 "$sources.list" /etc/apt/sources.list.d/tamrikov-deb-src.list
    rm -f "$sources.list"
  fi
  [ -s "$sources" ] && "${SUDO[@]}" install -m 644 "$sources" /etc/apt/sources.list.d/tamrikov-deb-src.sources
  rm -f "$sources"
  lists_changed=1
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The SDL_Renderer backend of Dear ImGui is compiled from the package's examples.
IMGUI_RENDERER=/usr/share/doc/libimgui-dev/examples/backends/imgui_impl_sdlrenderer.cpp
check_imgui() {
  if [ ! -f "$IMGUI_RENDERER" ]; then
    echo "install-deps: $IMGUI_RENDERER is missing (libimgui-dev without its examples?)" >&2
    exit 1
  fi
}
[ ${#missing[@]} -eq 0 ] && [ $lists_changed -eq 0 ] && { check_imgui; exit 0; }
"${SUDO[@]}" timeout 900 apt-get update -qq
[ ${#missing[@]} -eq 0 ] && { check_imgui; exit 0; }
echo "installing: ${missing[*]}"
"${SUDO[@]}" timeout 1800 apt-get install -y -qq --no-install-recommends "${missing[@]}"
check_imgui
