# Sourced by ./run and ./test: installs missing Debian packages, then
# configures and builds into the given directory.
set -euo pipefail

KINVORA_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev
                  qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev clang libclang-rt-14-dev python3-serial pybind11-dev python3-pybind11 python3-dev python3-pytest ser2net
                  libmosquitto-dev mosquitto mosquitto-clients nlohmann-json3-dev
                  lintian python3-mypy socat)

install_missing_packages() {
    local missing=()
    for p in "${KINVORA_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_tree DIR [cmake options...]
configure_tree() {
    local dir="$1"; shift
    # Configured for /usr, as the Debian packages are: the package test uses this tree.
    cmake -S "$KINVORA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr "$@" >/dev/null
}

# build_tree DIR [cmake options...]: configure, then build everything
build_tree() {
    configure_tree "$@"
    cmake --build "$1" -j "$(nproc)"
}
