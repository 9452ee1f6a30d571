#!/usr/bin/env bash
# Dropouts on an ordinary sound server: the same five-second sweep played through ALSA's
# "default" into a private PulseAudio null sink (no real-time priority, as in a virtual machine
# or a container), recorded from the sink's monitor and compared frame by frame with what was
# played. Each run plays it with aplay at the player's device buffer and period (250 ms, 25 ms),
# at that buffer with aplay's own period (a quarter of it), at 100 ms, and with the player.
# LOAD busy processes (`yes`) run beside it throughout.
#   RUNS (default 5), LOAD (default 0), APLAY (aplay's options, one set a word, default below)
set -euo pipefail
RUNS=${RUNS:-5}
LOAD=${LOAD:-0}
APLAY=${APLAY:-"--buffer-time=250000,--period-time=25000 --buffer-time=250000 --buffer-time=100000"}
RATE=44100
CHANNELS=2
for tool in pulseaudio pactl parec aplay sox; do
    command -v "$tool" >/dev/null || { echo "playback_gaps: $tool is missing, skipped"; exit 0; }
done

dir=$(mktemp -d)
daemon=
recorder=
busy=()
cleanup() {
    [ -n "$recorder" ] && kill "$recorder" 2>/dev/null || true
    [ -n "$daemon" ] && kill "$daemon" 2>/dev/null || true
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$dir/home/.config/pulse" "$dir/runtime"
chmod 700 "$dir/runtime"
socket="$dir/native"
env -u DBUS_SESSION_BUS_ADDRESS HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
    PULSE_RUNTIME_PATH="$dir/runtime/pulse" PULSE_STATE_PATH="$dir/runtime/state" \
    pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --system=no --high-priority=no --realtime=no --disable-shm=yes --log-target=stderr \
    --log-level=error -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    -L "module-null-sink sink_name=gaps format=s16le rate=$RATE channels=$CHANNELS norewinds=1" \
    2>"$dir/daemon.log" &
daemon=$!
for _ in $(seq 100); do
    pactl --server="unix:$socket" info >/dev/null 2>&1 && break
    sleep 0.1
done
printf 'pcm.!default { type pulse server "unix:%s" }\nctl.!default { type pulse server "unix:%s" }\n' \
    "$socket" "$socket" >"$dir/home/.asoundrc"
export HOME="$dir/home" PULSE_SERVER="unix:$socket" SONDRIX_AUDIO=alsa:default

sweep="$dir/sweep.raw"
sox -D -n -r $RATE -c $CHANNELS -b 16 -e signed-integer -t raw "$sweep" \
    synth 5 sine 100-6000 sine 6000-100 gain -6

# Records the monitor while "$@" plays, then prints the comparison of the recording with the sweep.
measure() {
    rm -f "$dir/monitor.raw"
    parec --server="unix:$socket" --device=gaps.monitor --latency-msec=10 --raw --format=s16le \
        --rate=$RATE --channels=$CHANNELS >"$dir/monitor.raw" &
    recorder=$!
    while [ ! -s "$dir/monitor.raw" ]; do sleep 0.01; done
    "$@" >/dev/null 2>&1 || echo -n "(exit $?) "
    sleep 0.3
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
    recorder=
    "$BUILD/bench/PlaybackGaps" gaps "$sweep" "$dir/monitor.raw" $RATE $CHANNELS || true
}

for _ in $(seq "$LOAD"); do
    yes >/dev/null &
    busy+=($!)
done
echo "5 s sweep, 44.1 kHz stereo, $RUNS runs, $LOAD busy processes beside it"
declare -A failed=()
names=()
for run in $(seq "$RUNS"); do
    for options in $APLAY; do
        name="aplay ${options//,/ }"
        IFS=, read -ra chosen <<<"$options"
        result=$(measure aplay -q -D default "${chosen[@]}" -t raw -f S16_LE -r $RATE \
            -c $CHANNELS "$sweep")
        echo "run $run, $name: $result"
        [ "$run" = 1 ] && names+=("$name")
        grep -q 'exact=yes' <<<"$result" || failed[$name]=$(( ${failed[$name]:-0} + 1 ))
    done
    name="player"
    result=$(measure "$BUILD/bench/PlaybackGaps" play "$sweep" $RATE $CHANNELS)
    echo "run $run, $name: $result"
    [ "$run" = 1 ] && names+=("$name")
    grep -q 'exact=yes' <<<"$result" || failed[$name]=$(( ${failed[$name]:-0} + 1 ))
done
for name in "${names[@]}"; do
    echo "$name: ${failed[$name]:-0} of $RUNS runs dropped out"
done
