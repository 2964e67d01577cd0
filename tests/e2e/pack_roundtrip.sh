# Packs the sample and a folder of awkward names, then extracts every entry and compares bytes.
source "$(dirname "$0")/lib.sh"

# A site with spaces, capitals, accented letters, sub-folders, an empty file and binary bytes.
SITE="$SCRATCH/My Site"
mkdir -p "$SITE/Pages/Sub Folder" "$SITE/images"
printf '<p>home</p>' >"$SITE/Index.htm"
printf '<p>caf\xc3\xa9</p>' >"$SITE/Pages/Caf"$'\xc3\xa9'" Menu.htm"
printf 'deep' >"$SITE/Pages/Sub Folder/Deep Page.HTM"
head -c 70000 /dev/urandom >"$SITE/images/Photo.JPG"
cp "$SAMPLE/images/banner.svg" "$SITE/images/"  # the sample's settings show this banner
: >"$SITE/empty.txt"
printf 'TITLE=Caf\xc3\xa9\n' | cat - "$SAMPLE/folivra.settings" >"$SITE/folivra.settings"

cp -r "$SAMPLE" "$SCRATCH/guide"
for source in "$SCRATCH/guide" "$SITE"; do
    book=$SCRATCH/book-$(basename "$source" | tr ' ' _)
    "$PACK" pack "$source" -o "$book" --reader "$READER" >/dev/null
    [ -x "$book" ] || fail "$book is not executable"
    "$PACK" extract "$book" '.folivra/runtime/reader.zst' | zstd -dq | cmp - "$READER" || fail "$book does not carry the reader"
    "$PACK" verify "$book" >/dev/null || fail "verify rejects $book"

    out=$SCRATCH/out-$(basename "$book")
    "$PACK" extract "$book" --all -o "$out"
    id=$(tr -d '\n' <"$source/folivra.id")
    (cd "$source" && find . -type f ! -name folivra.settings ! -name folivra.id) | while read -r file; do
        file=${file#./}
        cmp "$source/$file" "$out/$(lower "$file")" || fail "$file differs after the round trip"
    done
    iconv -f UTF-8 -t WINDOWS-1252 "$source/folivra.settings" | cmp - "$out/$(lower "$id")" ||
        fail "the settings document of $source is not stored under its id"
    # Every file but the id file, the reader program the publication carries, the search index,
    # the contents and the block hash list.
    zstd -dq <"$out/.folivra/runtime/reader.zst" | cmp - "$READER" || fail "extract --all did not write the reader entry"
    [ -s "$out/.folivra/search-index" ] || fail "extract --all left out the search index"
    head -c 17 "$out/.folivra/contents" | grep -q "^folivra-contents " ||
        fail "extract --all left out the contents"
    [ -s "$out/.folivra/block-hashes" ] || fail "extract --all left out the block hash list"
    # and the Flash player, which the guide carries for its movie.
    player=0
    [ ! -d "$out/.folivra/flash-player" ] || player=$(find "$out/.folivra/flash-player" -type f | wc -l)
    [ "$(find "$out" -type f | wc -l)" -eq "$(($(find "$source" -type f | wc -l) + 3 + player))" ] ||
        fail "extract --all wrote other files than the entries"

    # One entry by its store path, in any letter case, to standard output and to a file.
    first=$(cd "$source" && find . -type f -name '*.htm' | head -n 1)
    first=${first#./}
    "$PACK" extract "$book" "$(tr 'a-z' 'A-Z' <<<"$first")" | cmp - "$source/$first" ||
        fail "extract to standard output differs for $first"
    "$PACK" extract "$book" "$first" -o "$SCRATCH/one" && cmp "$SCRATCH/one" "$source/$first" ||
        fail "extract -o differs for $first"
done

# The accented name is listed in UTF-8, and its key holds the code page's byte.
"$PACK" list "$SCRATCH/book-My_Site" | grep -qF "pages/caf$(printf '\xc3\xa9') menu.htm" ||
    fail "list does not show the accented name"

# The id is made once and kept; the same folder gives the same bytes.
id=$(cat "$SITE/folivra.id")
[[ $id =~ ^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$ ]] || fail "bad id file: $id"
"$PACK" pack "$SITE" -o "$SCRATCH/again" --reader "$READER" >/dev/null
[ "$(cat "$SITE/folivra.id")" = "$id" ] || fail "the id changed on the second pack"
cmp "$SCRATCH/book-My_Site" "$SCRATCH/again" || fail "the same folder gave different bytes"

# --id replaces the kept id, in upper case.
"$PACK" pack "$SITE" -o "$SCRATCH/again" --reader "$READER" --id 0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9 >/dev/null
[ "$(cat "$SITE/folivra.id")" = 0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9 ] || fail "--id was not kept"
"$PACK" extract "$SCRATCH/again" 0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9 >/dev/null ||
    fail "the settings document is not stored under the new id"

# An existing publication is replaced only by a complete one.
echo old >"$SCRATCH/kept"
"$PACK" pack "$SITE" -o "$SCRATCH/kept" --reader "$SCRATCH/no-reader" 2>/dev/null && fail "packed without a reader"
[ "$(cat "$SCRATCH/kept")" = old ] || fail "a failed pack touched the existing output"
[ "$(find "$SCRATCH" -maxdepth 1 -name 'kept*' | wc -l)" -eq 1 ] || fail "a failed pack left a temporary file"

# Hidden files and folders stay out of the publication, and the summary says how many there were;
# check passes over a pipe that pack could not store.
cp -r "$SAMPLE" "$SCRATCH/hidden"
mkdir -p "$SCRATCH/hidden/.git/objects" "$SCRATCH/hidden/pages"
echo ref >"$SCRATCH/hidden/.git/objects/HEAD"
echo x >"$SCRATCH/hidden/.DS_Store"
echo x >"$SCRATCH/hidden/pages/.notes.htm"
"$PACK" pack "$SCRATCH/hidden" -o "$SCRATCH/hidden-book" --reader "$READER" >"$SCRATCH/out" 2>/dev/null
grep -q "(3 hidden files or folders skipped)$" "$SCRATCH/out" || fail "no hidden count: $(cat "$SCRATCH/out")"
"$PACK" list "$SCRATCH/hidden-book" >"$SCRATCH/out"
! grep -v '  (reserved)$' "$SCRATCH/out" | grep -F "/." || fail "pack stored a hidden file"
mkfifo "$SCRATCH/hidden/pipe"
"$PACK" check "$SCRATCH/hidden" >/dev/null || fail "check fails on a folder with a pipe"

# The umask decides the modes: the publication may be run by whoever may read it.
for mask in 022 077; do
    (
        umask $mask
        "$PACK" pack "$SITE" -o "$SCRATCH/mode-$mask" --reader "$READER" >/dev/null
        "$PACK" extract "$SCRATCH/mode-$mask" index.htm -o "$SCRATCH/mode-$mask.htm"
    )
done
modes=$(stat -c %a "$SCRATCH/mode-022" "$SCRATCH/mode-022.htm" "$SCRATCH/mode-077" "$SCRATCH/mode-077.htm")
[ "$(echo $modes)" = "755 644 700 600" ] || fail "the modes do not follow the umask: $(echo $modes)"

# On a terminal a large pack draws a bar on standard error; it ends its line before the summary.
cp -r "$SAMPLE" "$SCRATCH/large"
head -c $((17 << 20)) /dev/zero >"$SCRATCH/large/large.bin"
script -qec "$(printf '%q ' "$PACK" pack "$SCRATCH/large" -o "$SCRATCH/large-book" --reader "$READER")" \
    /dev/null >"$SCRATCH/terminal" || fail "the large pack failed: $(cat "$SCRATCH/terminal")"
grep -q '100%' "$SCRATCH/terminal" || fail "no progress bar on a terminal: $(cat "$SCRATCH/terminal")"
grep -q '^Wrote ' "$SCRATCH/terminal" || fail "the bar runs into the summary: $(cat -v "$SCRATCH/terminal")"
echo PASS
