#!/usr/bin/env bash
# Cross-builds the Windows x64 deliverables with MinGW-w64: installs the cross
# compiler and the static libraries it needs first (scripts/build-windows-deps.sh).
#
#   scripts/build-windows.sh [TARGET...]   (default: Tarnwell_VST3 Tarnwell_Standalone)
#
# TARNWELL_WINDOWS_DEPS names a prefix that scripts/build-windows-deps.sh
# made before (in another checkout, say) to link with instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$root/build/windows"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(Tarnwell_VST3 Tarnwell_Standalone)

prefix="${TARNWELL_WINDOWS_DEPS:-}"
[ -n "$prefix" ] || prefix="$("$root/scripts/build-windows-deps.sh" "$build/deps" | tail -n 1)"

configure "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DTARNWELL_WINDOWS_DEPS="$prefix"
cmake --build "$build" --target "${targets[@]}" -j "$jobs"

artefacts="$build/Tarnwell_artefacts/Release"
echo "Windows VST3 module: $artefacts/VST3/Tarnwell.vst3"
echo "Windows standalone:  $artefacts/Standalone/Tarnwell.exe"
