#!/usr/bin/env bash
# Runs inside the clean root after the package is installed (see clean_root_install.sh).
set -euo pipefail
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
export HOME=/root QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
cd "$work"

command -v folivra-pack folivra-reader
man -w folivra-pack folivra-reader 2>/dev/null || [ -f /usr/share/man/man1/folivra-pack.1.gz ] ||
    fail "no manual pages"
[ -f /usr/share/bash-completion/completions/folivra-pack ] || fail "no bash completion"

folivra-pack new book
folivra-pack check book
folivra-pack pack book -o Book
folivra-pack verify Book

cp -r /usr/share/doc/folivra/examples/guide guide
folivra-pack pack guide -o Guide
folivra-pack verify Guide

# The reader shows the guide's start page: its window appears and the page loads.
export FOLIVRA_TEST_REPORT=$work/report
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    ./Guide & reader=$!
    for _ in $(seq 120); do
        grep -q "^ok	Folivra:index.htm" "$FOLIVRA_TEST_REPORT" 2>/dev/null &&
            xdotool search --onlyvisible --name "^Making a publication" >"$FOLIVRA_TEST_REPORT.window" &&
            break
        sleep 1
    done
    kill $reader
    wait $reader 2>/dev/null
' || true
grep -q "^ok	Folivra:index.htm" "$work/report" 2>/dev/null || fail "the reader did not show the start page: $(cat "$work/report" 2>/dev/null)"
[ -s "$work/report.window" ] || fail "the reader's window did not appear"
echo "the installed reader showed the guide"
