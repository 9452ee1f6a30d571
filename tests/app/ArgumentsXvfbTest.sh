#!/usr/bin/env bash
# Starts the editor with arguments that the toolkit would take as its own options: every one of
# them names a file, so "-platform a.wav -reverse -style=x.wav" opens four documents, in order,
# and a missing "-session" is passed over. Checks that the program runs, loads the four (their
# temporary files, the last one's name in the title), stores them as recent files in argument
# order and ends with code 0 on SIGTERM. Then starts it with no arguments at all, not even its
# own name, and checks that it shows its main window and ends the same way.
#   ArgumentsXvfbTest.sh <program> <artefact folder>
source "$(dirname "$(realpath "$0")")/XvfbDesktop.sh" "$@"
desktop_begin

names=(-platform a.wav -reverse -style=x.wav)
for name in "${names[@]}"; do
    sox -n -r 8000 -c 1 -b 16 -t wav "./$name" synth 1 sine 440
done

program_start "${names[@]}" -session
window_wait "-style=x.wav - Sondrix Audio Editor" >/dev/null
wait_until "documents_loaded 4" 60 ||
    fail "the four documents were not loaded: $(temp_files) temporary files"
program_end_by TERM

[ "$(setting mrucount)" = 4 ] || fail "recent files: $(setting mrucount)"
for i in 0 1 2 3; do
    # The settings file quotes a value that holds "=".
    stored=$(setting "mruitem$i" | sed 's/^"\(.*\)"$/\1/')
    [ "$stored" = "$files/${names[$i]}" ] || fail "recent file $i: $stored"
done

# execv with an empty argument list: argc is 0 and argv[0] is null.
python3 -c 'import ctypes, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.execv(sys.argv[1].encode(), (ctypes.c_char_p * 1)(None))
sys.exit("execv failed: errno %d" % ctypes.get_errno())' "$program" &
program_pid=$!
window_wait "Sondrix Audio Editor" >/dev/null
program_end_by TERM
echo "PASS"
