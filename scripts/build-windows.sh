#!/usr/bin/env bash
# Cross-builds the 32-bit Windows program (build-windows/tamrikov.exe) with
# Debian's mingw-w64. zlib comes from libz-mingw-w64-dev; libpng and minizip
# are built here, statically, from Debian's own source packages.
#   ./scripts/build-windows.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-build-windows}
mkdir -p "$out"
out=$(cd "$out" && pwd)
deps=$out/deps
jobs=${TAMRIKOV_JOBS:-$(nproc)}
host=i686-w64-mingw32
cc=$(command -v $host-gcc-posix || command -v $host-gcc || true)
[ -n "$cc" ] || { echo "build-windows: no $host-gcc (install g++-mingw-w64-i686)" >&2; exit 1; }
[ -f /usr/$host/lib/libz.a ] || { echo "build-windows: no mingw zlib (install libz-mingw-w64-dev)" >&2; exit 1; }

# fetch_source PACKAGE: the source package's files in $deps/src/PACKAGE. When
# the newest version cannot be fetched whole, older ones are tried; the
# upstream tarball alone is enough to build.
fetch_source() {
  local package=$1 dir=$deps/src/$1 version
  [ -f "$dir/.fetched" ] && return 0
  rm -rf "$dir"; mkdir -p "$dir"
  for version in $(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq); do
    (cd "$dir" && timeout 300 apt-get source --download-only -qq "$package=$version" </dev/null >/dev/null 2>&1) || true
    if ls "$dir"/*.orig.tar.* >/dev/null 2>&1; then
      touch "$dir/.fetched"; return 0
    fi
  done
  echo "build-windows: apt-get source $package failed (are deb-src lists and dpkg-dev installed? run scripts/install-deps.sh)" >&2
  exit 1
}

# unpack PACKAGE: the upstream tree of the source package; returns its folder.
unpack() {
  local dir=$deps/src/$1 tree
  tree=$dir/tree
  if [ ! -d "$tree" ]; then
    mkdir -p "$tree.tmp"
    tar -xf "$(ls "$dir"/*.orig.tar.* | head -n 1)" -C "$tree.tmp" --strip-components=1
    mv "$tree.tmp" "$tree"
  fi
  echo "$tree"
}

prefix=$deps/prefix
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"

# libpng: the library's C files with its prebuilt configuration.
if [ ! -f "$prefix/lib/libpng.a" ]; then
  fetch_source libpng1.6
  png=$(unpack libpng1.6)
  objs=$deps/obj-png; rm -rf "$objs"; mkdir -p "$objs"
  cp "$png/scripts/pnglibconf.h.prebuilt" "$objs/pnglibconf.h"
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans \
           pngwio pngwrite pngwtran pngwutil; do
    "$cc" -O2 -I"$objs" -I"$png" -c "$png/$f.c" -o "$objs/$f.o"
  done
  $host-ar rcs "$prefix/lib/libpng.a.tmp" "$objs"/*.o
  cp "$png/png.h" "$png/pngconf.h" "$objs/pnglibconf.h" "$prefix/include/"
  mv "$prefix/lib/libpng.a.tmp" "$prefix/lib/libpng.a"
fi

# minizip: zlib's contrib/minizip, with the Windows file functions.
if [ ! -f "$prefix/lib/libminizip.a" ]; then
  fetch_source zlib
  zlib=$(unpack zlib)
  mz=$zlib/contrib/minizip
  objs=$deps/obj-minizip; rm -rf "$objs"; mkdir -p "$objs"
  for f in ioapi unzip zip iowin32; do
    "$cc" -O2 -I"$mz" -c "$mz/$f.c" -o "$objs/$f.o"
  done
  $host-ar rcs "$prefix/lib/libminizip.a.tmp" "$objs"/*.o
  mkdir -p "$prefix/include/minizip"
  cp "$mz"/{ioapi,unzip,zip,iowin32,crypt}.h "$prefix/include/minizip/"
  cat >"$prefix/lib/pkgconfig/minizip.pc" <<PC
prefix=$prefix
Name: minizip
Description: zip and unzip through zlib
Version: 1
Libs: -L\${prefix}/lib -lminizip -lz
Cflags: -I\${prefix}/include/minizip
PC
  mv "$prefix/lib/libminizip.a.tmp" "$prefix/lib/libminizip.a"
fi

PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= \
cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMRIKOV_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DTAMRIKOV_MINGW_DEPS="$prefix" \
  -DPNG_LIBRARY="$prefix/lib/libpng.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY=/usr/$host/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$host/include >/dev/null
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH= cmake --build "$out/cmake" -j"$jobs" --target tamrikov post_command ${TAMRIKOV_NINJA_ARGS:-}
cp "$out/cmake/tamrikov.exe" "$out/tamrikov.exe"
# The Wine tests' helper, found beside the program.
cp "$out/cmake/post_command.exe" "$out/post_command.exe"
echo "built $out/tamrikov.exe"
