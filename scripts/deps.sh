#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test Quenrith.
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

QUENRITH_PACKAGES=(
    cmake ninja-build ccache pkg-config g++ juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev
    libxrandr-dev libxrender-dev lv2-dev
    googletest libgtest-dev xvfb xauth x11-utils timgm6mb-soundfont fluidsynth fluid-soundfont-gm
    clang libclang-rt-14-dev locales fonts-inter
    lilv-utils desktop-file-utils dpkg-dev binutils file xdotool imagemagick
)

# The DAW the plug-ins are tested in and the LV2 metadata validator, without the desktop their
# recommendations would bring.
QUENRITH_TEST_HOSTS=(ardour sordi)

# `scripts/deps.sh --peers` adds the other synthesizers that `quenrith-bench --peers` measures
# against (their Debian LV2 plug-ins); the tests and CI do not need them.
if [ "${1:-}" = "--peers" ]; then
    QUENRITH_PACKAGES+=(synthv1-lv2 calf-plugins)
fi

missing=()
for p in "${QUENRITH_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
missing_hosts=()
for p in "${QUENRITH_TEST_HOSTS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing_hosts+=("$p")
done

if [ $(( ${#missing[@]} + ${#missing_hosts[@]} )) -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]} ${missing_hosts[*]}"
        apt-get update -qq
        [ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
        [ ${#missing_hosts[@]} -eq 0 ] ||
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing_hosts[@]}" >/dev/null
    else
        echo "Quenrith needs these Debian packages. Run as root:"
        echo "  apt-get update && apt-get install -y ${missing[*]}"
        [ ${#missing_hosts[@]} -eq 0 ] || echo "  apt-get install -y --no-install-recommends ${missing_hosts[*]}"
        exit 1
    fi
fi

# The locale tests compare loading under a German locale with loading under C.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ]; then
        sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
        locale-gen >/dev/null
    else
        echo "The German locale tests will be skipped: run 'locale-gen de_DE.UTF-8' as root to include them."
    fi
fi
