#!/usr/bin/env bash
# Loading one hour of 44.1 kHz stereo FLAC, MP3 and 16-bit WAV into a document (decode to a
# temporary 16-bit file, peak index and levels, through the operation runner) beside what a user
# would run instead on the same file system, in the same run: `ffmpeg -i x -f s16le -y out.raw`
# for the FLAC and MP3, `cp x out.wav` for the WAV (page cache warm), and for the WAV also
# `dd bs=256K`, a copy through the program's own memory: the least that a load must do to see
# every sample for the peak index, where `cp` copies inside the kernel. Each pair runs on all
# processors and pinned to one (`taskset -c $LOAD_BENCH_CORE`, core 0 unless set), alternately,
# $LOAD_BENCH_RUNS times (3 unless set); prints the medians of the wall and processor times, of
# the wall ratios of the pairs (ours / theirs; below 1 is faster) and of the peak resident memory
# of our load. LOAD_BENCH_SOURCES and LOAD_BENCH_CORES ("all one") choose fewer runs.
set -euo pipefail
DIR=${BENCH_DIR:-/tmp/sondrix-bench}
RUNS=${LOAD_BENCH_RUNS:-3}
CORE=${LOAD_BENCH_CORE:-0}
SOURCES=${LOAD_BENCH_SOURCES:-hour60.flac hour60.mp3 hour60.wav hour10.flac hour10.mp3 hour10.wav}
MODES=${LOAD_BENCH_CORES:-all one}
mkdir -p "$DIR"
cd "$DIR"

make_sources() {
    local minutes=$1
    local base=hour$minutes
    [ -s "$base.flac" ] && [ -s "$base.mp3" ] && [ -s "$base.wav" ] && return 0
    sox -n -r 44100 -c 2 -b 16 "$base.wav" synth $((minutes * 60)) pinknoise sine 440 vol 0.5
    flac --silent -f -o "$base.flac" "$base.wav"
    lame --quiet -b 192 "$base.wav" "$base.mp3"
}
make_sources 60
make_sources 10

theirs() { # file [dd] → wall seconds and processor seconds of ffmpeg's decode or of the copy
    local file=$1 out
    if [[ $file == *.wav && ${2:-} == dd ]]; then
        out=out.wav
        set -- dd if="$file" of="$out" bs=256K status=none
    elif [[ $file == *.wav ]]; then
        out=out.wav
        set -- cp "$file" "$out"
    else
        out=out.raw
        set -- ffmpeg -hide_banner -nostdin -i "$file" -f s16le -y "$out"
    fi
    rm -f "$out"
    /usr/bin/time -o times -f '%e %U %S' "${PIN[@]}" "$@" >/dev/null 2>&1
    rm -f "$out"
    awk '{ print $1, $2 + $3 }' times
}

ours() { # file → wall seconds, processor seconds and peak resident MiB of our load
    LOAD_BENCH_FILES=$1 "${PIN[@]}" "$BUILD/bench/LoadBench" --benchmark_format=json 2>/dev/null |
        python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b["real_time"]/1000, b["cpu_s"], b["maxrss_MiB"])'
}

median() {
    sort -g | awk '{ v[NR] = $1 }
        END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Warms the page cache with every source.
cat hour60.* hour10.* >/dev/null

printf "%-6s %-12s %9s %9s %7s %9s %9s %8s\n" cores file "ours s" "theirs s" ratio "ours cpu" \
    "their cpu" "RSS MiB"
for cores in $MODES; do
    PIN=()
    [ "$cores" = one ] && PIN=(taskset -c "$CORE")
    for file in $SOURCES; do
        rows=()
        for _ in $(seq "$RUNS"); do
            read -r ow oc rss < <(ours "$DIR/$file")
            read -r tw tc < <(theirs "$file")
            row="$ow $oc $rss $tw $tc $(echo "$ow / $tw" | bc -l)"
            if [[ $file == *.wav ]]; then
                read -r dw dc < <(theirs "$file" dd)
                row+=" $dw $dc $(echo "$ow / $dw" | bc -l)"
            fi
            rows+=("$row")
        done
        col() { printf '%s\n' "${rows[@]}" | awk -v c="$1" '{ print $c }' | median; }
        printf "%-6s %-12s %9.2f %9.2f %7.2f %9.2f %9.2f %8.1f\n" "$cores" "$file" "$(col 1)" \
            "$(col 4)" "$(col 6)" "$(col 2)" "$(col 5)" "$(col 3)"
        if [[ $file == *.wav ]]; then
            printf "%-6s %-12s %9.2f %9.2f %7.2f %9.2f %9.2f %8.1f\n" "$cores" "  vs dd" "$(col 1)" \
                "$(col 7)" "$(col 9)" "$(col 2)" "$(col 8)" "$(col 3)"
        fi
    done
done
