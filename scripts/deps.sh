# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# Usage: ensure_packages pkg...
ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

RUFANA_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev
    qt6-multimedia-dev qt6-serialport-dev libqt6multimedia6 gstreamer1.0-plugins-base
    gstreamer1.0-plugins-good alsa-utils libpaho-mqttpp-dev libpaho-mqtt-dev
    nlohmann-json3-dev)
RUFANA_TEST_PACKAGES=(libbenchmark-dev python3 socat multimon-ng sox xvfb xauth
    pulseaudio pulseaudio-utils clang-format clang libclang-rt-14-dev
    mosquitto openssl python3-jsonschema)
