# Folders and arguments that folivra-pack must refuse with one clear line, writing nothing.
source "$(dirname "$0")/lib.sh"

# new_site NAME: a minimal valid site under the scratch folder.
new_site() {
    local site=$SCRATCH/$1
    mkdir -p "$site"
    printf '<p>home</p>' >"$site/index.htm"
    mkdir -p "$site/images"
    cp "$SAMPLE/images/banner.svg" "$site/images/"  # the sample's settings show this banner
    cp "$SAMPLE/folivra.settings" "$site/"
    echo "$site"
}

# refuse PHRASE SITE [ARGS...]: packing SITE fails naming PHRASE and leaves no output.
refuse() {
    local phrase=$1 site=$2
    shift 2
    run_fails "$phrase" "$PACK" pack "$site" -o "$SCRATCH/book" --reader "$READER" "$@"
    [ ! -e "$SCRATCH/book" ] || fail "a refused pack wrote $SCRATCH/book"
    [ -z "$(find "$SCRATCH" -maxdepth 1 -name 'book.*')" ] || fail "a refused pack left a temporary file"
    [ ! -e "$site/folivra.id" ] || [ "$site" = "$SAMPLE" ] || fail "a refused pack wrote an id file"
}

site=$(new_site bar); touch "$site/a|b.htm"
refuse "'a|b.htm' contains '|'" "$site"

site=$(new_site case); touch "$site/A.htm" "$site/a.htm"
refuse "'A.htm' and 'a.htm' would have the same name" "$site"

site=$(new_site japanese); touch "$site/"$'\xe6\x97\xa5\xe6\x9c\xac'.htm
refuse "cannot be written in the publication's code page" "$site"

site=$(new_site line-break); touch "$site/"$'a\nb'.htm
refuse "contains a control character" "$site"

site=$(new_site bad-id)
refuse "'6A41F0D3-92C7' is not a publication id" "$site" --id 6A41F0D3-92C7

site=$(new_site kept-bad-id); echo nonsense >"$site/folivra.id"
run_fails "folivra.id: 'nonsense' is not a publication id" \
    "$PACK" pack "$site" -o "$SCRATCH/book" --reader "$READER"
"$PACK" pack "$site" -o "$SCRATCH/fixed" --reader "$READER" --id 6a41f0d3-92c7-4e58-b1a9-d37e05c8264b >/dev/null ||
    fail "--id does not replace a broken id file"
[ "$(cat "$site/folivra.id")" = 6A41F0D3-92C7-4E58-B1A9-D37E05C8264B ] || fail "--id was not kept"

site=$(new_site no-settings); rm "$site/folivra.settings"
refuse "no settings document" "$site"

site=$(new_site bad-settings); sed -i '/^INTERFACESIZE=/d' "$site/folivra.settings"
refuse "the reader would stop at start-up" "$site"
"$PACK" pack "$site" -o "$SCRATCH/forced" --reader "$READER" --force >/dev/null 2>&1 ||
    fail "--force did not pack a publication with broken settings"

site=$(new_site link-out); ln -s /etc/hostname "$site/hostname"
refuse "the link 'hostname' leads outside the source folder" "$site"

site=$(new_site link-fifo); mkfifo "$site/.pipe"; ln -s .pipe "$site/pipe"
refuse "the link 'pipe' names a named pipe (FIFO), not a file; only files are packed" "$site"

site=$(new_site link-dot); ln -s . "$site/here"
refuse "the link 'here' names the source folder itself; only files are packed" "$site"

site=$(new_site long-base)
refuse "longer than 255 bytes" "$site" --base-path "/$(printf 'x%.0s' {1..300})"

site=$(new_site inside)
run_fails "lies inside the source folder" "$PACK" pack "$site" -o "$site/book" --reader "$READER"

site=$(new_site no-reader)
run_fails "the reader program $SCRATCH/missing is not a file" \
    "$PACK" pack "$site" -o "$SCRATCH/book" --reader "$SCRATCH/missing"

run_fails "a portable one carries the reader of its runtime" \
    "$PACK" pack "$site" -o "$SCRATCH/book" --reader "$READER" --portable
[ ! -e "$SCRATCH/book" ] || fail "a refused portable pack wrote the publication"

run_fails "unknown command 'pak'" "$PACK" pak "$SAMPLE"
run_fails "unknown option --output" "$PACK" pack "$SAMPLE" --output x
run_fails "name the publication to write with -o OUTPUT" "$PACK" pack "$SAMPLE"
run_fails "no command given" "$PACK"
# Read whole first: grep -q leaving early would cut the pipe while the help is still written.
help=$("$PACK" --help)
grep -q "folivra-pack extract PUBLICATION STORE_PATH" <<<"$help" || fail "--help lacks extract"
grep -q "Hidden files and folders" <<<"$help" || fail "--help does not say hidden files are skipped"
echo PASS
