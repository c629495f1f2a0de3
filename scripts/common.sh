# Shared by the build scripts: where the build lives and how it is configured.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# TARNWELL_JOBS caps the parallel jobs on a machine shared with other builds.
jobs="${TARNWELL_JOBS:-$(nproc)}"
export CCACHE_SLOPPINESS=time_macros
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Paths inside the checkout are hashed relative to it, so clones and
# worktrees in other folders share one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1

# configure BUILD_DIR [cmake options...]
configure() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
}
