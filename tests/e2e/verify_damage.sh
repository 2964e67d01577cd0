# verify passes a packed publication and names what is wrong with damaged copies.
source "$(dirname "$0")/lib.sh"

cp -r "$SAMPLE" "$SCRATCH/guide"
book=$SCRATCH/book
"$PACK" pack "$SCRATCH/guide" -o "$book" --reader "$READER" >/dev/null
# Every file of the folder but the project's two is an entry, and so are the settings document,
# the reader program, the search index, the contents, the Flash player's description and files
# (the guide has a movie), and the block hash list, which covers all the others.
files=$(find "$SCRATCH/guide" -type f ! -name folivra.settings ! -name folivra.id | wc -l)
player=$("$PACK" list "$book" | grep -c '/\.folivra/flash-player/.*  (reserved)$')
[ "$player" -ge 3 ] || fail "the guide, which has a movie, was packed without the Flash player"
"$PACK" verify "$book" | grep -q "OK, $((files + 5 + player)) entries" || fail "verify does not pass the sample"
"$PACK" verify "$book" | grep -qx "Block hashes: every byte of $((files + 4 + player)) entries checked" ||
    fail "verify does not check the block hashes"
"$PACK" check "$book" | grep -q "block hash" && fail "check warns about a sound publication's list"
size=$(stat -c %s "$book")

# One stored byte in the middle of an entry altered: the entry named by its list line.
damage() {
    local position size _
    read -r position size _ < <("$PACK" list "$1" | grep -F -- "$2  (reserved)")
    cp "$1" "$3"
    local at=$((position + size / 2)) byte
    byte=$(od -An -tu1 -j "$at" -N1 "$1" | tr -d ' ')
    printf "\\$(printf %03o $(((byte + 1) % 256)))" | dd of="$3" bs=1 seek="$at" conv=notrunc 2>/dev/null
}
# A damaged reader program: verify names it, and the front program refuses to run it, in one
# sentence and with its own status.
damage "$book" "/.folivra/runtime/reader.zst" "$SCRATCH/bad-reader"
"$PACK" verify "$SCRATCH/bad-reader" >"$SCRATCH/out" 2>&1 && fail "verify passes a damaged reader"
grep -q "the reader program is damaged" "$SCRATCH/out" || fail "verify: $(cat "$SCRATCH/out")"
status=0
"$SCRATCH/bad-reader" >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
[ "$status" -eq 65 ] || fail "a damaged reader ended with status $status"
[ "$(wc -l <"$SCRATCH/err")" -eq 1 ] && grep -q "this publication is damaged" "$SCRATCH/err" ||
    fail "a damaged reader: $(cat "$SCRATCH/err")"
"$book" || fail "the intact publication does not run its reader"
# A damaged file of the Flash player: verify names it.
damage "$book" "/.folivra/flash-player/ruffle.js.zst" "$SCRATCH/bad-player"
"$PACK" verify "$SCRATCH/bad-player" >"$SCRATCH/out" 2>&1 && fail "verify passes a damaged player"
grep -q "the Flash player's ruffle.js is damaged" "$SCRATCH/out" || fail "verify: $(cat "$SCRATCH/out")"

# flip FILE POSITION: one byte of the file changes.
flip() {
    local byte
    byte=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
    printf "\\$(printf %03o $(((byte + 1) % 256)))" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
# One byte flipped inside a page: verify names the entry, where it lies and the damaged block.
read -r position _ < <("$PACK" list "$book" | grep "/index\.htm$")
cp "$book" "$SCRATCH/damaged"
flip "$SCRATCH/damaged" $((position + 10))
run_fails "the entry '$(lower "$(basename "$SCRATCH/guide")")/index.htm' at byte $position is damaged: the block of 64 KiB at byte 0 of the entry (byte $position of the file) does not match its hash" \
    "$PACK" verify "$SCRATCH/damaged"
"$PACK" verify "$SCRATCH/damaged" --json >"$SCRATCH/damaged.json" || true
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); e=d["damaged"]; assert not d["ok"] and len(e) == 1 and e[0]["key"].endswith("/index.htm") and e[0]["position"] == int(sys.argv[2]) and e[0]["damagedBlocks"] == [0], d' \
    "$SCRATCH/damaged.json" "$position" || fail "verify --json does not name the damaged entry"

# A damaged list is no list: verify warns and checks nothing, check warns too.
read -r position size_of_list _ < <("$PACK" list "$book" | grep "/\.folivra/block-hashes  (reserved)$")
cp "$book" "$SCRATCH/list-damaged"
flip "$SCRATCH/list-damaged" $((position + size_of_list - 5))
"$PACK" verify "$SCRATCH/list-damaged" |
    grep -qxF "warning: The block hash list is not used: its own hash does not match." ||
    fail "verify does not warn about a damaged list"
"$PACK" check "$SCRATCH/list-damaged" |
    grep -qF "warning: block hashes: The block hash list is not used: its own hash does not match." ||
    fail "check does not warn about a damaged list"

# Cut off the end: the trailer is gone, and what stands in its place is no trailer.
head -c $((size - 100)) "$book" >"$SCRATCH/truncated"
run_fails "damaged or not a publication" "$PACK" verify "$SCRATCH/truncated"
run_fails "damaged or not a publication" "$PACK" list "$SCRATCH/truncated"
# Nor is it a settings file, so check and info do not read it as one.
run_fails "is neither a publication (no trailer found) nor a settings file" \
    "$PACK" check "$SCRATCH/truncated"
run_fails "is neither a publication (no trailer found) nor a settings file" \
    "$PACK" info "$SCRATCH/truncated"

# Too short to hold a trailer at all.
head -c 300 "$book" >"$SCRATCH/short"
run_fails "shorter than the 520-byte trailer" "$PACK" verify "$SCRATCH/short"

# Bytes slipped in between the last entry and the trailer: the reader would not notice.
{ head -c $((size - 520)) "$book"; printf 'GAP'; tail -c 520 "$book"; } >"$SCRATCH/gap"
run_fails "the entries end at byte $((size - 520)) but the trailer begins at byte $((size - 517))" \
    "$PACK" verify "$SCRATCH/gap"

# A trailer without an index is not a publication.
head -c 5000 /dev/zero >"$SCRATCH/zeros"
run_fails "its trailer names no index" "$PACK" verify "$SCRATCH/zeros"
echo PASS
