#!/usr/bin/env bash
# Installs the MinGW-w64 cross compiler and Wine, and cross-builds the static
# libraries the Windows build links but Debian ships only as sources:
# libpng and libjpeg-turbo (from Debian's source packages) and GoogleTest
# (from /usr/src/googletest).
#
#   scripts/build-windows-deps.sh [DEPS_DIR]     (default: build/windows/deps)
#
# Installs into DEPS_DIR/prefix and prints that path last. A second run with
# the same script, toolchain and compiler finds the stamp and returns at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

deps="$(realpath -m "${1:-$root/build/windows/deps}")"
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

"$root/scripts/install-deps.sh" \
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev \
    wine wine64 dpkg-dev x11-utils x11-apps netpbm >&2

# Anything that changes what lands in the prefix changes the stamp.
stamp_text="$(cat "${BASH_SOURCE[0]}" "$toolchain"
              x86_64-w64-mingw32-g++-posix --version | head -n 1
              dpkg-query -W -f='${Version}\n' googletest)"
stamp="$prefix/.stamp"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
    echo "$prefix"
    exit 0
fi

rm -rf "$prefix" "$deps/src" "$deps/work"
mkdir -p "$prefix" "$deps/src" "$deps/work"

# The builds' chatter goes to a log that is shown only when a step fails.
log="$deps/build.log"
: > "$log"
quietly() {
    "$@" >>"$log" 2>&1 || { tail -n 60 "$log" >&2; echo "Failed: $*" >&2; exit 1; }
}

# apt-get source needs deb-src lines; a private apt set-up keeps the system's
# sources and package lists as they are.
fetch_debian_sources() {
    local apt="$deps/apt" codename keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
    cat > "$apt/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
EOF
    local options=(
        -o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache"
        -o "APT::Sandbox::User=root"
    )
    quietly apt-get "${options[@]}" update
    # Some mirrors carry only the binaries of security updates: fall back to
    # the newest source of the release itself.
    local package
    for package in "$@"; do
        (cd "$deps/src" && { apt-get "${options[@]}" source "$package" >>"$log" 2>&1 ||
                             quietly apt-get "${options[@]}" source "$package/$codename"; })
    done
}

# cross_build NAME SOURCE_DIR [cmake options...]
cross_build() {
    local name="$1" source="$2"; shift 2
    quietly cmake -S "$source" -B "$deps/work/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -Wno-dev "$@"
    quietly cmake --build "$deps/work/$name" -j "$jobs"
    quietly cmake --install "$deps/work/$name"
}

echo "Cross-building libpng, libjpeg-turbo and GoogleTest for Windows (log: $log)" >&2
fetch_debian_sources libpng1.6 libjpeg-turbo

cross_build libpng "$(echo "$deps"/src/libpng1.6-*/)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_USE_STATIC_LIBS=ON

cross_build libjpeg-turbo "$(echo "$deps"/src/libjpeg-turbo-*/)" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF

# JUCE compiles its JPEG loader with JPEG_INTERNALS, which needs jpegint.h,
# and includes jpeglib.h after <windows.h>, where the Windows jconfig.h would
# leave out its own `boolean`: declare it unconditionally.
cp "$(echo "$deps"/src/libjpeg-turbo-*/)jpegint.h" "$prefix/include/"
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/c\typedef unsigned char boolean;' "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h"

cross_build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

echo "$stamp_text" > "$stamp"
echo "$prefix"
