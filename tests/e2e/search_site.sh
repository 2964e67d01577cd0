# Packs a small site in several languages and character sets and searches it with the reader's
# own search code: accents, letter case, prefixes, a word only in a title, a word only inside a
# script (never found), a page in another character set, Chinese and Japanese words of two
# characters and more, a page that only redirects (left out); then
# --no-search and a damaged index.
source "$(dirname "$0")/lib.sh"
PROBE=$3

SITE=$SCRATCH/site
cp -r "$SAMPLE" "$SITE"
rm -f "$SITE/folivra.id"
mkdir -p "$SITE/search"
printf '<meta charset="utf-8"><title>Educaci\xc3\xb3n</title><p>La educaci\xc3\xb3n p\xc3\xbablica.</p>' \
    >"$SITE/search/es.htm"
# No declaration: the publication's code page, Windows-1252.
printf '<title>CV</title><h1>Mon r\xe9sum\xe9</h1><p>Une carri\xe8re.</p>' >"$SITE/search/fr.htm"
printf '<title>Quokkaword</title><p>Nothing else here.</p>' >"$SITE/search/title-only.html"
printf '<script>var zebrafishsecret = 1;</script><style>.stylishsecret{}</style><p>Visible.</p>' \
    >"$SITE/search/script.htm"
printf '<meta charset="Shift_JIS"><title>Tokyo</title><p>%s</p>' \
    "$(printf '東京大学の研究について' | iconv -f UTF-8 -t SHIFT_JIS)" >"$SITE/search/ja.xhtml"
printf '<meta charset="utf-8"><title>安装指南</title><h1>系统要求</h1><p>安装软件之前，请检查内核版本。</p>' \
    >"$SITE/search/zh.htm"
printf '<meta charset="utf-8"><title>ネットワーク設定</title><p>設定ファイルを編集します。</p>' >"$SITE/search/ja-net.htm"
# A page that only sends the reader elsewhere, as rustdoc writes thousands of them.
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Redirection</title>
<meta http-equiv="refresh" content="0;URL='"'"'es.htm'"'"'"></head><body><p>Redirecting to
<a href="es.htm">quokkaredirect es.htm</a>...</p></body></html>' >"$SITE/search/moved.html"
printf 'stylesheetonly { }' >"$SITE/search/words.css"
{ printf '<p>binarypage'; head -c 2000 /dev/zero; } >"$SITE/search/binary.htm"

book=$SCRATCH/book
"$PACK" pack "$SITE" -o "$book" --reader "$READER" >"$SCRATCH/summary" 2>"$SCRATCH/warnings"
grep -qF "; 1 page that only redirects left out of the search index" "$SCRATCH/summary" ||
    fail "the summary does not count the redirecting page: $(cat "$SCRATCH/summary")"
grep -qF "warning: search/binary.htm: not indexed: it holds binary data" "$SCRATCH/warnings" ||
    fail "no warning for the binary page: $(cat "$SCRATCH/warnings")"

# finds TEXT PATH...: the probe's results for TEXT are exactly these pages, best first.
finds() {
    local text=$1
    shift
    local expected="" found
    for path in "$@"; do expected+="$path"$'\n'; done
    found=$("$PROBE" "$book" "$text" | cut -f1)
    [ "$found"$'\n' = "$expected" ] || [ -z "$found$expected" ] ||
        fail "'$text' finds [$found] instead of [$expected]"
}
finds educacion search/es.htm
finds EDUCACIÓN search/es.htm
finds educ search/es.htm
finds "publica educ" search/es.htm
finds RESUME search/fr.htm
finds résumé search/fr.htm
finds Quokkaword search/title-only.html
finds quokk search/title-only.html
finds zebrafishsecret
finds stylishsecret
finds stylesheetonly
finds binarypage
finds 東京大学 search/ja.xhtml
finds 研究 search/ja.xhtml
finds 安装 search/zh.htm
finds 内核 search/zh.htm
finds 系统 search/zh.htm
finds 設定 search/ja-net.htm
finds 東 # one character: too short for a script without spaces
finds quokkaredirect # the redirecting page is not indexed
finds '"' 
finds 'NEAR(' 
"$PROBE" "$book" educacion | grep -qF $'La [educación] pública.' || fail "the snippet does not mark the match"

"$PACK" info "$book" | grep -q "^Search: *index of [0-9]* pages, [0-9]* bytes$" ||
    fail "info does not show the index: $("$PACK" info "$book" | grep Search)"
"$PACK" list "$book" | grep -q "site/.folivra/search-index  (reserved)$" || fail "list does not show the index"
"$PACK" verify "$book" | grep -q "^Search: index of" || fail "verify does not show the index"

# Left out: the probe says so in one sentence; check warns about a search button.
sed 's/^BUTTON12=.*/BUTTON12=true|77|15|Search/' "$SITE/folivra.settings" >"$SCRATCH/settings"
"$PACK" pack "$SITE" -o "$SCRATCH/plain" --reader "$READER" --no-search \
    --settings "$SCRATCH/settings" >/dev/null 2>&1
[ "$("$PROBE" "$SCRATCH/plain" educacion)" = "unavailable: This publication was packed without search." ] ||
    fail "a publication packed with --no-search is searched"
"$PACK" info "$SCRATCH/plain" | grep -qF "left out (packed with --no-search)" || fail "info: left out"
"$PACK" list "$SCRATCH/plain" | grep -q "site/.folivra/no-search  (reserved)$" || fail "list: no mark"
"$PACK" check "$SCRATCH/plain" | grep -qF "warning: BUTTON12: command 15 searches the publication" ||
    fail "check does not warn about the search button"

# A damaged index: one byte flipped inside it. The probe treats it as missing, verify fails and
# check explains it.
read -r position size _ < <("$PACK" list "$book" | grep "/\.folivra/search-index  (reserved)$")
cp "$book" "$SCRATCH/damaged"
# The flipped byte lies in the image's first block, which opening reads: the entry is a 56-byte
# header, 32 bytes of digest for each 64 KiB block of the image, then the image.
blocks=1
while [ $(((size - 56 - 32 * blocks + 65535) / 65536)) -ne "$blocks" ]; do blocks=$((blocks + 1)); done
at=$((position + 56 + 32 * blocks + 2000))
byte=$(od -An -tu1 -j "$at" -N1 "$book" | tr -d ' ')
printf "\\$(printf %03o $(((byte + 1) % 256)))" | dd of="$SCRATCH/damaged" bs=1 seek="$at" conv=notrunc 2>/dev/null
[ "$("$PROBE" "$SCRATCH/damaged" educacion)" = \
    "unavailable: The search index of this publication is damaged, so it cannot be searched." ] ||
    fail "a damaged index is searched: $("$PROBE" "$SCRATCH/damaged" educacion)"
run_fails "/.folivra/search-index' at byte $position is damaged" "$PACK" verify "$SCRATCH/damaged"
{ "$PACK" verify "$SCRATCH/damaged" 2>/dev/null || true; } |
    grep -qxF "The search index is damaged: its bytes do not match the publication's block hashes." ||
    fail "verify does not say that the search index is damaged"
"$PACK" check "$SCRATCH/damaged" | grep -qF "warning: search: The search index is damaged" ||
    fail "check does not explain the damaged index"
echo PASS
