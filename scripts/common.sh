# Shared by run.sh and test.sh: install missing Debian packages, configure and build.
# TALVEN_WERROR=ON in the environment makes every compiler warning an error (CI sets it).
# shellcheck shell=bash

repo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

ensure_packages() {
    local root list missing=()
    root=$(repo_root)
    list=$(grep -v -E '^\s*(#|$)' "$root/scripts/packages.txt")
    for pkg in $list; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Instaluję brakujące pakiety Debiana: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build_project() {
    local root build_dir
    root=$(repo_root)
    build_dir="${BUILD_DIR:-$root/build}"
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
        -DTALVEN_WERROR="${TALVEN_WERROR:-OFF}" "$@"
    cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}"
}
