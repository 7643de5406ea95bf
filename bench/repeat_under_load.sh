#!/bin/bash
# Runs one test of the suite over and over, several at once, while busy loops hold every core: the way a
# race that a quiet machine hides is met within minutes, and shown gone after its mend.
#
#   bench/repeat_under_load.sh <test program> <gtest filter> [runs=32] [at once=4] [busy loops=8]
#
# e.g. bench/repeat_under_load.sh t_player 'Player/PausedWhereTheSoundEnded.StandsAtThePicture/Matroska'
# (run from the source folder, after a build into build/, or into the folder BUILD names). The output of each failed run is kept in a
# folder the script names; it exits 1 when any run failed.
set -u
program=$1 filter=$2 runs=${3:-32} parallel=${4:-4} busy=${5:-8}
binary=${BUILD:-build}/tests/$program
[ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 2; }
logs=$(mktemp -d /tmp/repeat-XXXXXX)
loops=()
for _ in $(seq "$busy"); do (while :; do :; done) & loops+=($!); done
trap 'kill "${loops[@]}" 2>/dev/null' EXIT
export QT_QPA_PLATFORM=offscreen
batch=()
for i in $(seq "$runs"); do
    ( "$binary" --gtest_filter="$filter" > "$logs/run$i.log" 2>&1 && rm "$logs/run$i.log" ) &
    batch+=($!)
    if (( i % parallel == 0 || i == runs )); then wait "${batch[@]}"; batch=(); fi
done
failed=$(ls "$logs" | wc -l)
echo "$filter: $failed of $runs runs failed under $busy busy loops (failed runs' output in $logs)"
[ "$failed" -eq 0 ]
