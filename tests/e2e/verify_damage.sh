# verify passes a packed publication and names what is wrong with damaged copies.
source "$(dirname "$0")/lib.sh"

cp -r "$SAMPLE" "$SCRATCH/guide"
book=$SCRATCH/book
"$PACK" pack "$SCRATCH/guide" -o "$book" --reader "$READER" >/dev/null
# Every file of the folder but the project's two is an entry, and so are the settings document,
# the reader program and the search index.
files=$(find "$SCRATCH/guide" -type f ! -name folivra.settings ! -name folivra.id | wc -l)
"$PACK" verify "$book" | grep -q "OK, $((files + 3)) entries" || fail "verify does not pass the sample"
size=$(stat -c %s "$book")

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
