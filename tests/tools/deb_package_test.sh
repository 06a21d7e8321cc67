#!/usr/bin/env bash
# The Debian package (cpack -G DEB): its name and fields, its file list in the system layout, the
# run-time dependencies dpkg-shlibdeps derived from its binaries (each one a package this system
# knows), and release binaries stripped with only their entry points exported.
# Argument: the .deb file.
set -u
deb="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
. "$(dirname "$0")/release_binaries.sh"
[ -f "$deb" ] || fail "no package at $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quenrith ] || fail "Package: $(field Package)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(basename "$deb")" = "quenrith_$(field Version)_amd64.deb" ] || fail "file name $(basename "$deb") for version $(field Version)"

# Every file lies in the system layout, owned by root.
dpkg-deb -c "$deb" > "$work/contents" || fail "dpkg-deb -c failed"
# (Columns: mode, owner, size, date, time, path; paths may hold spaces.)
grep -v '^d' "$work/contents" | sed -E 's/^([^ ]+ +){5}\.\///' | sort > "$work/files"
grep -v -E '^usr/(bin/quenrith|lib/lv2/Quenrith\.lv2/|lib/vst3/Quenrith\.vst3/|share/quenrith/data/|share/applications/quenrith\.desktop$|share/icons/hicolor/)' \
    "$work/files" > "$work/stray" && fail "files outside the layout: $(head -5 "$work/stray")"
for f in usr/bin/quenrith usr/lib/lv2/Quenrith.lv2/manifest.ttl usr/lib/lv2/Quenrith.lv2/libQuenrith.so \
         "usr/lib/vst3/Quenrith.vst3/Contents/x86_64-linux/Quenrith.so" usr/share/quenrith/data/presets/init.zv2 \
         usr/share/quenrith/data/manual.html \
         usr/share/applications/quenrith.desktop; do
    grep -qx "$f" "$work/files" || fail "package lacks /$f"
done
[ "$(grep -c '^usr/share/quenrith/data/presets/.*\.zv2$' "$work/files")" -ge 33 ] || fail "factory presets missing"
awk '{ print $2 }' "$work/contents" | grep -qv '^root/root$' && fail "files not owned by root"

# Dependencies: the libraries the binaries link (from dpkg-shlibdeps, so versioned) and the X11
# libraries JUCE opens at run time; each names a package this system has installed.
depends=$(field Depends)
printf '%s' "$depends" | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g' > "$work/depends"
for p in libc6 libstdc++6 libasound2 libfreetype6 libpng16-16 libx11-6; do
    grep -qxF "$p" "$work/depends" || fail "Depends lacks $p: $depends"
done
printf '%s' "$depends" | grep -qE 'libc6 \(>= [0-9.]+\)' || fail "Depends not derived from the binaries: $depends"
while read -r p; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || fail "Depends names $p, which is not installed here"
done < "$work/depends"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
check_release_binaries "$work/root/usr"
echo "package: $(basename "$deb"), $(wc -l < "$work/files") files; Depends: $depends"
