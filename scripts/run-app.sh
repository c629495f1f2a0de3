#!/usr/bin/env bash
# Installs what Tarnwell needs, builds it and starts the standalone app.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/install-deps.sh"
# Configured exactly as scripts/run-tests.sh configures the same folder, so
# one after the other they share every object and rebuild nothing.
configure "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTARNWELL_BUILD_TESTS=ON
cmake --build "$root/build/release" --target Tarnwell_Standalone Tarnwell_VST3 -j "$jobs"

echo "VST3 module: $root/build/release/Tarnwell_artefacts/Release/VST3/Tarnwell.vst3"
exec "$root/build/release/Tarnwell_artefacts/Release/Standalone/Tarnwell"
