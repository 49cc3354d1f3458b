#!/usr/bin/env bash
# Makes the pictures of the printed listing report shown in the README (docs/outputs/raport-*.png)
# from the 5,000- and 1,000,000-policy sample agencies: ridarud-cli writes each template's
# report as a PDF and poppler draws its first and last pages. Prints every report's pages,
# size and time. Needs a build (./test.sh) and poppler-utils; the large sample takes about
# 650 MB of disk for a minute.
#   scripts/report-pictures.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build}/bin"
out="${2:-$here/docs/outputs}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
command -v pdftoppm >/dev/null || { echo "pdftoppm (poppler-utils) is missing" >&2; exit 1; }
mkdir -p "$out"

# The report of TEMPLATE on the sample of POLICIES as NAME.pdf, its first and last pages as
# raport-NAME-pierwsza.png and raport-NAME-ostatnia.png.
report() {
    local policies="$1" template="$2" name="$3" pdf="$work/$3.pdf" start pages
    start=$(date +%s%N)
    "$bin/ridarud-cli" --program "$work/program-$policies" --dane "$work/agencja-$policies" \
        --szablon "$template" --wyjscie pdf --plik "$pdf"
    pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
    printf '%-28s %6s pages %6s %6d ms\n' "$name" "$pages" "$(du -h "$pdf" | cut -f1)" \
        $((($(date +%s%N) - start) / 1000000))
    pdftoppm -r 80 -png -f 1 -l 1 -singlefile "$pdf" "$out/raport-$name-pierwsza"
    pdftoppm -r 80 -png -f "$pages" -l "$pages" -singlefile "$pdf" "$out/raport-$name-ostatnia"
}

rm -f "$out"/raport-*.png
for policies in 5000 1000000; do
    "$bin/sample-data" --out "$work/agencja-$policies" --program "$work/program-$policies" \
        --policies "$policies" --seed 1 >/dev/null
done
report 5000 "Raty nieopłacone" raty-5000
report 1000000 "Polisy OC 2024" polisy-oc-1000000
report 1000000 "Klienci z Krakowa" klienci-1000000
rm -f "$out/raport-klienci-1000000-ostatnia.png" # the first shows the portrait page
ls "$out"/raport-*.png
