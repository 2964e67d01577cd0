# --json: one document that a standard JSON parser reads, with the facts of the text output, for
# success and for failure alike.
source "$(dirname "$0")/lib.sh"

# json FILE EXPRESSION: prints the Python expression over the document d read from FILE.
json() { python3 -c "import json, sys; d = json.load(open(sys.argv[1])); print($2)" "$1"; }

cp -r "$SAMPLE" "$SCRATCH/guide"
"$PACK" pack "$SCRATCH/guide" -o "$SCRATCH/book" --reader "$READER" >/dev/null

# list: position, size and key of every entry, as the text lines give them.
"$PACK" list "$SCRATCH/book" --json >"$SCRATCH/list.json"
json "$SCRATCH/list.json" "'\n'.join('%12d %11d  %s%s' % (e['position'], e['size'], e['key'], '  (reserved)' if e.get('reserved') else '') for e in d['entries'])" |
    cmp - <("$PACK" list "$SCRATCH/book") || fail "list --json and list differ"

# info: every row of the text, under its JSON name.
"$PACK" info "$SCRATCH/book" --json >"$SCRATCH/info.json"
# The weight is a table of its own after the rows, and an object in JSON (below).
json "$SCRATCH/info.json" "'\n'.join(('yes' if v else 'no') if isinstance(v, bool) else str(v) for k, v in d.items() if k != 'weight')" |
    cmp - <("$PACK" info "$SCRATCH/book" | sed '/^Weight:/,$d; s/^[^:]*: *//') || fail "info --json and info differ"
[ "$(json "$SCRATCH/info.json" "type(d['pages']).__name__")" = int ] || fail "info --json: pages is not a number"
# info's weight: every part the guide has, and the parts add up to the file.
[ "$(json "$SCRATCH/info.json" "sum(p['stored'] for k, p in d['weight'].items() if k != 'total') == d['weight']['total']['stored'] == $(stat -c %s "$SCRATCH/book")")" = True ] ||
    fail "info --json: the weight's parts do not add up to the file: $(json "$SCRATCH/info.json" "d['weight']")"
[ "$(json "$SCRATCH/info.json" "all(d['weight'][k]['stored'] > 0 for k in ('frontProgram', 'reader', 'flashPlayer', 'searchIndex', 'authorFiles')) and d['weight']['runtime']['stored'] == 0 and d['weight']['flashPlayer']['unpacked'] > d['weight']['flashPlayer']['stored']")" = True ] ||
    fail "info --json: a part is missing from the weight: $(json "$SCRATCH/info.json" "d['weight']")"
"$PACK" info "$SCRATCH/book" | grep -qE "^  Flash player +[0-9.]+ MB +[0-9.]+ MB$" || fail "info does not show the player's weight"
for source in "$SCRATCH/guide" "$SCRATCH/guide/folivra.settings"; do
    "$PACK" info "$source" --json | python3 -m json.tool >/dev/null || fail "info --json of $source is no JSON"
done

# check: the findings and their counts.
sed -i 's/^TOOLBARSIZE=.*/TOOLBARSIZE=wide/; s/^STARTPAGE=.*/STARTPAGE=missing.htm/' "$SCRATCH/guide/folivra.settings"
status=0
"$PACK" check "$SCRATCH/guide" --json >"$SCRATCH/check.json" || status=$?
[ "$status" -eq 1 ] || fail "check --json with an error gave status $status"
"$PACK" check "$SCRATCH/guide" >"$SCRATCH/check.txt" || true
json "$SCRATCH/check.json" "'\n'.join('%s: %s: %s' % (f['severity'], f['where'], f['reason']) for f in d['findings'])" |
    cmp - <(head -n -1 "$SCRATCH/check.txt") || fail "check --json and check list other findings"
[ "$(json "$SCRATCH/check.json" "'%d errors, %d warnings' % (d['errors'], d['warnings'])")" = "$(tail -n 1 "$SCRATCH/check.txt" | sed 's/1 error,/1 errors,/; s/1 warning$/1 warnings/')" ] ||
    fail "check --json counts differ from check's summary"

# verify: a sound publication, then one with a stray byte before the trailer.
"$PACK" verify "$SCRATCH/book" --json >"$SCRATCH/verify.json"
[ "$(json "$SCRATCH/verify.json" "(d['ok'], d['entries'], d['publicationId'], d['problems'])")" = \
  "(True, $("$PACK" list "$SCRATCH/book" | wc -l), '$(cat "$SCRATCH/guide/folivra.id")', [])" ] || fail "verify --json: $(cat "$SCRATCH/verify.json")"
{ head -c -520 "$SCRATCH/book"; printf x; tail -c 520 "$SCRATCH/book"; } >"$SCRATCH/short"
status=0
"$PACK" verify "$SCRATCH/short" --json >"$SCRATCH/verify.json" 2>/dev/null || status=$?
[ "$status" -eq 1 ] && [ "$(json "$SCRATCH/verify.json" "d['ok']")" = False ] || fail "verify --json passes a damaged file"
{ "$PACK" verify "$SCRATCH/short" 2>/dev/null || true; } | cmp - <(json "$SCRATCH/verify.json" "'\n'.join(d['problems'])") ||
    fail "verify --json and verify list other problems"

# Failures: {"error": ...} on standard output, the usual line on standard error, status 1.
for command in list info check verify; do
    for args in "$SCRATCH/missing" "" "$SCRATCH/book --bogus"; do
        status=0
        # shellcheck disable=SC2086
        "$PACK" $command $args --json >"$SCRATCH/error.json" 2>"$SCRATCH/err" || status=$?
        [ "$status" -eq 1 ] || fail "$command $args --json gave status $status"
        message=$(json "$SCRATCH/error.json" "d['error']") || fail "$command $args --json: no JSON: $(cat "$SCRATCH/error.json")"
        [ "$(cat "$SCRATCH/err")" = "folivra-pack $command: $message" ] ||
            fail "$command $args --json: '$message' is not what standard error says: $(cat "$SCRATCH/err")"
    done
done
echo PASS
