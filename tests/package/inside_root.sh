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

# The reader shows the guide's start page: its window appears and the page loads. The installed
# reader carries no test hooks; started with DEBUGMODE it adds the page it completed to its caption.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    ./Guide DEBUGMODE & reader=$!
    for _ in $(seq 120); do
        xdotool search --onlyvisible --name "^Making a publication .* - PaginaWeb: index.htm" \
            >"$0/window" && break
        sleep 1
    done
    kill $reader
    wait $reader 2>/dev/null
' "$work" || true
[ -s "$work/window" ] || fail "the reader's window did not show the start page"
echo "the installed reader showed the guide"
