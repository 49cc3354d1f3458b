#!/usr/bin/env bash
# Makes the pictures of the Word documents and workbooks shown in the README
# (docs/outputs/dokument-*.png, arkusz-*.png) from the 5,000-policy sample agency, the way a
# Linux office opens them: LibreOffice converts each file to PDF headless and poppler draws a
# few of its pages. Prints every file's page count. Needs a build (./test.sh), LibreOffice and
# poppler-utils.
#   scripts/document-pictures.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build}/bin"
out="${2:-$here/docs/outputs}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
command -v soffice >/dev/null || { echo "soffice (LibreOffice) is missing" >&2; exit 1; }
mkdir -p "$out" "$work/pdf"

"$bin/sample-data" --out "$work/agencja" --program "$work/program" --policies 5000 --seed 1 >/dev/null
listing() { "$bin/ridarud-cli" --program "$work/program" --dane "$work/agencja" --szablon "$1" \
    --wyjscie "$2" --plik "$work/$3"; }
chart() { "$bin/wykresy-cli" --dane "$work/agencja" --od 01-01-2024 --do 31-12-2024 "$@" >/dev/null; }

listing "Raty nieopłacone" docx raty.docx
listing "Raty nieopłacone" xlsx raty.xlsx
listing "Raty nieopłacone" xlsx-prosty raty-prosty.xlsx
listing "Polisy OC 2024" docx polisy-oc.docx
chart --docx "$work/wykres.docx" --xlsx "$work/wykres.xlsx"
chart --miara 3 --miesiace --docx "$work/wykres-miesiace.docx" --xlsx "$work/wykres-miesiace.xlsx"

# Pages FIRST to LAST of the file's PDF as NAME-N.png.
pages() {
    local file="$1" name="$2" first="$3" last="$4" pdf p
    pdf="$work/pdf/$(basename "${file%.*}")-${file##*.}.pdf"
    for ((p = first; p <= last; p++)); do
        pdftoppm -r 60 -png -f "$p" -l "$p" -singlefile "$pdf" "$out/$name-$p"
    done
}

for f in "$work"/*.docx "$work"/*.xlsx; do
    # One profile of its own, so a LibreOffice the user has open is not disturbed.
    soffice -env:UserInstallation="file://$work/profil" --headless --convert-to pdf \
        --outdir "$work/conv" "$f" >/dev/null 2>&1
    base="$(basename "${f%.*}")"
    mv "$work/conv/$base.pdf" "$work/pdf/$base-${f##*.}.pdf"
    printf '%-24s %s pages\n' "$(basename "$f")" \
        "$(pdfinfo "$work/pdf/$base-${f##*.}.pdf" | sed -n 's/^Pages: *//p')"
done

rm -f "$out"/dokument-*.png "$out"/arkusz-*.png
pages raty.docx dokument-raty 1 2
pages polisy-oc.docx dokument-polisy-oc 1 1
pages wykres.docx dokument-wykres 1 1
pages wykres-miesiace.docx dokument-wykres-miesiace 1 3
pages raty.xlsx arkusz-raty 1 1
pages raty-prosty.xlsx arkusz-raty-prosty 1 1
pages wykres.xlsx arkusz-wykres 1 1
pages wykres-miesiace.xlsx arkusz-wykres-miesiace 1 3
ls "$out"/dokument-*.png "$out"/arkusz-*.png
