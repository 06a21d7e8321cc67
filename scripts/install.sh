#!/usr/bin/env bash
# Installs Quenrith for the current user, without root:
#   ~/.local/bin/quenrith                   the standalone synth
#   ~/.lv2/Quenrith.lv2, ~/.vst3/Quenrith.vst3   the plug-ins
#   ~/.local/share/quenrith/data            the factory sounds, found by the synth on its first start
#   ~/.local/share/applications/quenrith.desktop (and the icon below ~/.local/share/icons)
# ($XDG_DATA_HOME replaces ~/.local/share when set.)
#   scripts/install.sh              builds what is missing (as scripts/build.sh), then installs
#   scripts/install.sh --no-build   installs what build/ holds
#   scripts/install.sh --uninstall  removes exactly what the last install put there
# Every file and folder it creates is listed in ~/.local/share/quenrith/installed-files.
# The application folder (presets' tags, theme, data-directory pointer) is the user's and stays.
# QUENRITH_BUILD_DIR names another build folder than build/.
set -euo pipefail
cd "$(dirname "$0")/.."

share="${XDG_DATA_HOME:-$HOME/.local/share}"
manifest="$share/quenrith/installed-files"
build="${QUENRITH_BUILD_DIR:-build}"

uninstall() {
    [ -f "$manifest" ] || return 0
    local kind path dirs
    # Files first, then the folders the install created, deepest first, each only when empty
    # (a folder that also holds the user's own files stays).
    while read -r kind path; do
        [ "$kind" = f ] && rm -f -- "$path"
    done < "$manifest"
    dirs=$(sed -n 's/^d //p' "$manifest" | tac)
    rm -f -- "$manifest"
    while IFS= read -r path; do
        [ -n "$path" ] && { rmdir -- "$path" 2>/dev/null || true; }
    done <<< "$dirs"
}

case "${1:-}" in
    --uninstall)
        if [ ! -f "$manifest" ]; then
            echo "Quenrith is not installed for this user (no $manifest)."
            exit 0
        fi
        uninstall
        echo "Quenrith removed."
        exit 0 ;;
    --no-build|"") ;;
    *) echo "usage: scripts/install.sh [--no-build | --uninstall]" >&2; exit 2 ;;
esac

if [ "${1:-}" != --no-build ]; then
    scripts/deps.sh
    [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target Quenrith_Standalone Quenrith_LV2 Quenrith_VST3 quenrith-factory-data
fi

# The install rules lay the files out under a private prefix (stripped, as a package has them);
# they are then copied to the per-user places, each one noted.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage" >/dev/null

# A new install replaces the previous one whole.
uninstall

new_dirs=()
make_dir() {
    [ -d "$1" ] && return 0
    make_dir "$(dirname "$1")"
    mkdir -- "$1"
    new_dirs+=("$1")
}

files=()
put() { # put SOURCE DEST: a file, or every file below a folder
    local src=$1 dest=$2 rel
    if [ -d "$src" ]; then
        while IFS= read -r -d '' rel; do
            put "$src/$rel" "$dest/$rel"
        done < <(cd "$src" && find . -type f -printf '%P\0' | sort -z)
        return 0
    fi
    make_dir "$(dirname "$dest")"
    cp -p -- "$src" "$dest"
    files+=("$dest")
}

# Bundles copied earlier by hand are replaced, not merged.
rm -rf -- "$HOME/.lv2/Quenrith.lv2" "$HOME/.vst3/Quenrith.vst3"
put "$stage/bin/quenrith" "$HOME/.local/bin/quenrith"
put "$stage/lib/lv2/Quenrith.lv2" "$HOME/.lv2/Quenrith.lv2"
put "$stage/lib/vst3/Quenrith.vst3" "$HOME/.vst3/Quenrith.vst3"
put "$stage/share" "$share"

make_dir "$(dirname "$manifest")"
{ printf 'd %s\n' "${new_dirs[@]}"; printf 'f %s\n' "${files[@]}"; } > "$manifest"

echo "Quenrith installed for $(id -un):"
echo "  standalone  $HOME/.local/bin/quenrith"
echo "  plug-ins    $HOME/.lv2/Quenrith.lv2, $HOME/.vst3/Quenrith.vst3"
echo "  sounds      $share/quenrith/data"
echo "Remove it with: scripts/install.sh --uninstall"
