#!/usr/bin/env bash
# Installs the build into a temporary place, as a package would (cmake --install with DESTDIR) and
# as scripts/install.sh does for one user, and checks what a user then has: the file list, release
# binaries stripped with only their entry points exported, an LV2 host (lilv, through LV2_PATH)
# finding the plug-in, and each format finding the installed factory sounds on its first start
# without a "data.zv".
# Arguments: the build folder, quenrith-plugin-check, the source folder, the build type.
set -u
build=$(cd "$1" && pwd); check="$2"; source_dir=$(cd "$3" && pwd); build_type="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/release_binaries.sh"
uri="https://fernwickaudio.example/plugins/quenrith"

# Searched places other than the installed prefix hold nothing here.
export XDG_DATA_HOME="$work/nothing" XDG_DATA_DIRS="$work/nothing"
export QUENRITH_NO_DATA_SEARCH=0

#==================================================================================================
# System layout, staged: DESTDIR + /usr.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr > "$work/install.log" || fail "cmake --install: $(tail -5 "$work/install.log")"
usr="$work/stage/usr"

(cd "$usr" && find . -type f | sed 's|^\./||' | sort) > "$work/files"
(cd "$build/data" && find . -type f | sed 's|^\./|share/quenrith/data/|' | sort) > "$work/expected"
cat >> "$work/expected" <<EOF
bin/quenrith
lib/lv2/Quenrith.lv2/dsp.ttl
lib/lv2/Quenrith.lv2/libQuenrith.so
lib/lv2/Quenrith.lv2/manifest.ttl
lib/lv2/Quenrith.lv2/ui.ttl
lib/vst3/Quenrith.vst3/Contents/$(uname -m)-linux/Quenrith.so
share/applications/quenrith.desktop
EOF
# The icons come from the skin painter: when the build paints them they are installed, each a PNG
# of the size its folder names, the 256-pixel one among them.
grep '^share/icons/hicolor/\([0-9]*\)x\1/apps/quenrith\.png$' "$work/files" >> "$work/expected"
if grep -q '^share/icons/' "$work/files"; then
    grep -qx 'share/icons/hicolor/256x256/apps/quenrith.png' "$work/files" || fail "no 256-pixel icon"
    for icon in $(grep '^share/icons/' "$work/expected"); do
        size=$(printf '%s' "$icon" | sed 's|.*/\([0-9]*\)x[0-9]*/.*|\1|')
        file "$usr/$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file -b "$usr/$icon")"
    done
fi
sort -o "$work/expected" "$work/expected"
diff "$work/expected" "$work/files" > "$work/files.diff" || fail "installed files differ (< expected, > installed): $(head -20 "$work/files.diff")"
grep -q 'init\.zv2$' "$work/files" || fail "no initial sound among the installed data"
[ -x "$usr/bin/quenrith" ] || fail "bin/quenrith is not executable"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$usr/share/applications/quenrith.desktop" || fail "desktop entry does not validate"
fi
case "$build_type" in Release|MinSizeRel) check_release_binaries "$usr" ;; esac

# lilv finds the installed bundle.
LV2_PATH="$usr/lib/lv2" lv2ls > "$work/lv2ls" || fail "lv2ls failed"
grep -qx "$uri" "$work/lv2ls" || fail "lv2ls does not list $uri: $(cat "$work/lv2ls")"
LV2_PATH="$usr/lib/lv2" lv2info "$uri" | grep -q 'Name: *Quenrith' || fail "lv2info does not name the plug-in"

# A first start of each installed format, with an empty application folder: the factory data below
# its own prefix becomes the data directory, and a note sounds.
expect_found() { # expect_found LABEL APPDIR
    [ -f "$2/data.zv" ] || fail "$1: no data.zv written"
    [ "$(cat "$2/data.zv")" = "DATA_DIR=$usr/share/quenrith/data" ] || fail "$1: data.zv says $(cat "$2/data.zv")"
}
QUENRITH_APP_DIR="$work/app-lv2" LV2_PATH="$usr/lib/lv2" "$check" lv2 "$uri" > "$work/lv2" 2>/dev/null || fail "installed LV2 did not load"
expect_found LV2 "$work/app-lv2"
grep -q '^parameters	215$' "$work/lv2" || fail "installed LV2: $(grep parameters "$work/lv2")"
awk -F'\t' '$1 == "peak" && $2 > 0.01 { ok = 1 } END { exit !ok }' "$work/lv2" || fail "installed LV2 is silent"
QUENRITH_APP_DIR="$work/app-vst3" "$check" vst3 "$usr/lib/vst3/Quenrith.vst3" > "$work/vst3" 2>/dev/null || fail "installed VST3 did not load"
expect_found VST3 "$work/app-vst3"

# The standalone, started through PATH as a desktop entry starts it.
mkdir -p "$work/home"
HOME="$work/home" QUENRITH_APP_DIR="$work/app-standalone" PATH="$usr/bin:$PATH" \
    timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        quenrith >/dev/null 2>&1 & app=$!
        for i in $(seq 1 100); do [ -f "$0/data.zv" ] && break; sleep 0.2; done
        kill $app; wait $app 2>/dev/null; true' "$work/app-standalone"
expect_found standalone "$work/app-standalone"

#==================================================================================================
# Per user: scripts/install.sh into a private HOME, then --uninstall leaves it as it was.
home="$work/user"
mkdir -p "$home/.lv2/Other.lv2" "$home/.local/share/applications"
echo keep > "$home/.lv2/Other.lv2/manifest.ttl"
echo keep > "$home/.local/share/applications/other.desktop"
(cd "$home" && find . | sort) > "$work/home.before"
run_user() { env -u XDG_DATA_HOME HOME="$home" QUENRITH_BUILD_DIR="$build" "$source_dir/scripts/install.sh" "$@"; }

run_user --no-build > "$work/user.log" 2>&1 || fail "scripts/install.sh: $(tail -5 "$work/user.log")"
for f in .local/bin/quenrith .lv2/Quenrith.lv2/manifest.ttl .vst3/Quenrith.vst3/Contents/$(uname -m)-linux/Quenrith.so \
         .local/share/quenrith/data/presets/init.zv2 .local/share/quenrith/data/manual.html \
         .local/share/applications/quenrith.desktop; do
    [ -f "$home/$f" ] || fail "per-user install lacks ~/$f"
done
# The plug-in in ~/.lv2 finds the sounds in ~/.local/share/quenrith/data.
env -u XDG_DATA_HOME HOME="$home" QUENRITH_APP_DIR="$work/app-user" LV2_PATH="$home/.lv2" "$check" lv2 "$uri" > /dev/null 2>&1 \
    || fail "per-user LV2 did not load"
[ "$(cat "$work/app-user/data.zv" 2>/dev/null)" = "DATA_DIR=$home/.local/share/quenrith/data" ] \
    || fail "per-user LV2 did not find its sounds: $(cat "$work/app-user/data.zv" 2>/dev/null)"

run_user --no-build > "$work/user.log" 2>&1 || fail "second scripts/install.sh: $(tail -5 "$work/user.log")"
run_user --uninstall > "$work/user.log" 2>&1 || fail "scripts/install.sh --uninstall: $(tail -5 "$work/user.log")"
(cd "$home" && find . | sort) > "$work/home.after"
diff "$work/home.before" "$work/home.after" > "$work/home.diff" || fail "uninstall left or removed (< before, > after): $(head -20 "$work/home.diff")"

echo "install: files, stripped binaries, lilv, first starts and the per-user install checked"
