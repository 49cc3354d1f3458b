#!/usr/bin/env bash
# Makes the pictures of the chart's outputs shown in the README (docs/outputs/wykres-*.png)
# from the 5,000-policy sample agency: a picture file, printouts into PDF (a page of each as
# poppler draws it) and the HTML report as Chromium shows it after the page was moved away
# from its folder. Needs a build (./test.sh), poppler-utils and, for the report, chromium.
#   scripts/chart-output-pictures.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build}/bin"
out="${2:-$here/docs/outputs}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
mkdir -p "$out"

"$bin/sample-data" --out "$work/agencja" --program "$work/program" --policies 5000 --seed 1 >/dev/null
cli() { "$bin/wykresy-cli" --dane "$work/agencja" --od 01-01-2024 --do 31-12-2024 "$@" >/dev/null; }

# Sixteen kinds and three agents ticked: the subtitle names them all, the kind codes stand
# under their bars, every bar carries its value.
kinds=101001,101002,102001,201001,202001,203001,204001,301001,302001,303001,401001,501001,601001,701001,801001,802001
cli --rodzaje "$kinds" --agenci 01,02,03 --rodzaj 7 --rozmiar 980x740 \
    --obraz "$out/wykres-obraz-rodzaje.png" --pdf "$work/rodzaje.pdf" --html "$work/raport"
pdftoppm -r 90 -png -singlefile "$work/rodzaje.pdf" "$out/wykres-wydruk-rodzaje"

# Premium and collections of the agents, motor and other, stacked.
cli --miara 3 --portfel --grupa agenci --rodzaj 9 --pdf "$work/struktura.pdf"
pdftoppm -r 90 -png -singlefile "$work/struktura.pdf" "$out/wykres-wydruk-struktura"

# The report page alone in another folder still shows its picture.
if command -v chromium >/dev/null; then
    mkdir -p "$work/przeniesiony"
    mv "$work/raport/Charts.html" "$work/przeniesiony/"
    rm -rf "$work/raport"
    chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profil" \
        --window-size=1000,1500 --screenshot="$out/wykres-html.png" \
        "file://$work/przeniesiony/Charts.html" 2>/dev/null
else
    echo "chromium is missing: docs/outputs/wykres-html.png is not made" >&2
fi
ls "$out"/wykres-*.png
