# Sourced by the install and package checks. check_release_binaries ROOT: the standalone and the
# plug-ins below ROOT (ROOT/bin, ROOT/lib/lv2, ROOT/lib/vst3) are stripped, and each plug-in
# exports its format's entry points and nothing else.
check_release_binaries() {
    local root=$1 binary exported
    for binary in "$root/bin/quenrith" "$root"/lib/lv2/Quenrith.lv2/*.so "$root"/lib/vst3/Quenrith.vst3/Contents/*/*.so; do
        [ -f "$binary" ] || fail "missing $binary"
        readelf -S --wide "$binary" | grep -q ' \.symtab ' && fail "not stripped: $binary"
    done
    exported=$(nm -D --defined-only "$root"/lib/lv2/Quenrith.lv2/*.so | awk '{ print $3 }' | sort | tr '\n' ' ')
    [ "$exported" = "lv2_descriptor lv2ui_descriptor " ] || fail "LV2 exports more than its entry points: $exported"
    exported=$(nm -D --defined-only "$root"/lib/vst3/Quenrith.vst3/Contents/*/*.so | awk '{ print $3 }' | sort | tr '\n' ' ')
    [ "$exported" = "GetPluginFactory ModuleEntry ModuleExit " ] || fail "VST3 exports more than its entry points: $exported"
}
