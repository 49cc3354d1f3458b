#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample agency (once) and starts the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/common.sh"
ensure_packages
build_project

build_dir="${BUILD_DIR:-$here/build}"
bin="$build_dir/bin"             # the programs, and their program tables and sciezka
agencja="$build_dir/agencja"     # the sample agency's data folder

if [ -f "$agencja/pol.dbf" ] && [ -f "$agencja/kl.dbf" ] && [ -f "$bin/sciezka.dbf" ]; then
    echo "Przykładowa agencja jest już w $agencja (tabele programu w $bin)."
else
    "$bin/sample-data" --out "$agencja" --program "$bin" --policies 5000 --seed 1
fi

# Which program: none or "wykresy" starts wykresy, "ridarud" ridarud.
program="${1:-wykresy}"
case "$program" in
    wykresy) exec "$bin/wykresy" ;;
    ridarud) exec "$bin/ridarud" ;;
    *)
        echo "Użycie: ./run.sh [wykresy|ridarud]" >&2
        exit 2
        ;;
esac
