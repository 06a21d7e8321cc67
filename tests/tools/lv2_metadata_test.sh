#!/usr/bin/env bash
# Validates the built LV2 bundle's metadata with sord_validate against the LV2 schemas of Debian's
# lv2-dev, and checks what hosts learn from it: units, the entries of selectors and switches in
# real values, the program's name and the author's mailbox.
set -u
bundle=$(cd "$1" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
command -v sord_validate >/dev/null || fail "sord_validate is missing (Debian package sordi)"
command -v sordi >/dev/null || fail "sordi is missing (Debian package sordi)"

mapfile -t schemas < <(dpkg -L lv2-dev 2>/dev/null | grep '\.ttl$')
[ "${#schemas[@]}" -gt 20 ] || fail "the LV2 schemas of lv2-dev are not installed"
report=$(sord_validate "${schemas[@]}" "$bundle"/*.ttl 2>&1)
echo "$report" | tail -1 | grep -q '^Found 0 errors' || fail "sord_validate: $(echo "$report" | grep -A4 -i '^error' | head -30)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base="file://$bundle/"
for f in manifest dsp ui; do
    sordi -i turtle -o ntriples "$bundle/$f.ttl" "$base" >> "$work/triples" 2>/dev/null || fail "sordi could not read $f.ttl"
done

plug='https://fernwickaudio.example/plugins/quenrith:'
units='http://lv2plug.in/ns/extensions/units#'
has() { grep -qF -- "$1" "$work/triples" || fail "$2"; }
has "<${plug}Filter_20Cutoff> <${units}unit> <${units}hz>" "the cutoff has no unit Hz"
has "<${plug}ADSR_20Attack> <${units}unit> <${units}ms>" "the attack has no unit ms"
has "<${plug}EQ_20Low_20Gain> <${units}unit> <${units}db>" "the equaliser gain has no unit dB"

# A scale point is a blank node with a label and a real value: FILTYP 3 reads "LOWPASS 4-POLE".
point() {
    local param=$1 label=$2 value=$3 node
    node=$(grep -F "<${plug}${param}> <http://lv2plug.in/ns/lv2core#scalePoint>" "$work/triples" | awk '{ print $3 }' |
           while read -r n; do grep -qF "$n <http://www.w3.org/2000/01/rdf-schema#label> \"$label\"" "$work/triples" && echo "$n"; done)
    [ -n "$node" ] || fail "$param has no entry \"$label\""
    grep -F "$node <http://www.w3.org/1999/02/22-rdf-syntax-ns#value>" "$work/triples" | grep -q "\"$value\"\|> $value \.\| $value \." ||
        fail "$param's entry \"$label\" is not at $value: $(grep -F "$node <http://www.w3.org/1999/02/22-rdf-syntax-ns#value>" "$work/triples")"
}
point Filter_20Type "LOWPASS 4-POLE" 3
point LFO1_20Waveform "SAW" 2
point ModDest2 "PAN" 161
point Effect_20Active_200 "ON" 1

has "<${plug}preset1> <http://www.w3.org/2000/01/rdf-schema#label> \"Quenrith\"" "the program has no name"
has "<mailto:support@fernwickaudio.example>" "the author's mailbox is not a mailto: address"
echo "LV2 metadata: valid, with units, entries, the program's name and the author's mailbox"
