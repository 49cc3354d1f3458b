#!/usr/bin/env bash
# Installs what is missing, builds only the program it starts (Release, without the tests,
# benchmarks and tools) into build-run/, makes the sample agency once and starts the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/common.sh"

# Which program: none or "wykresy" starts wykresy, "ridarud" ridarud.
program="${1:-wykresy}"
case "$program" in
    wykresy | ridarud) ;;
    *)
        echo "Użycie: ./run.sh [wykresy|ridarud]" >&2
        exit 2
        ;;
esac

build_dir="${RUN_BUILD_DIR:-$here/build-run}"
bin="$build_dir/bin"             # the programs, and their program tables and sciezka
agencja="$build_dir/agencja"     # the sample agency's data folder

echo "Sprawdzam pakiety Debiana potrzebne do kompilacji..."
ensure_packages

echo "Przygotowuję kompilację w $build_dir (Release, bez testów, benchmarków i narzędzi)..."
mkdir -p "$build_dir"
if ! cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVEN_TESTS=OFF \
    -DTALVEN_BENCH=OFF -DTALVEN_TOOLS=OFF >"$build_dir/konfiguracja.log" 2>&1; then
    cat "$build_dir/konfiguracja.log" >&2
    echo "Nie udało się przygotować kompilacji (zapis w $build_dir/konfiguracja.log)." >&2
    exit 1
fi

echo "Kompiluję program $program i generator przykładowej agencji" \
    "(za pierwszym razem to potrwa kilka minut)..."
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}" --target "$program" sample-data

if [ -f "$agencja/pol.dbf" ] && [ -f "$agencja/kl.dbf" ] && [ -f "$bin/sciezka.dbf" ]; then
    echo "Przykładowa agencja jest już w $agencja."
else
    echo "Tworzę przykładową agencję (5000 polis) w $agencja..."
    "$bin/sample-data" --out "$agencja" --program "$bin" --policies 5000 --seed 1 >/dev/null
fi

echo "Uruchamiam $program: dane przykładowej agencji w $agencja, tabele programu w $bin."
exec "$bin/$program"
