# new makes a project that check passes and pack packs; run packs into a private temporary file,
# opens it, passes the arguments after --, and removes it however the reader ends; the base path
# never holds the author's folder.
source "$(dirname "$0")/lib.sh"

# --- new
"$PACK" new "$SCRATCH/Fresh Book" >"$SCRATCH/out" || fail "new failed"
grep -qxF "Preview it with: folivra-pack run '$SCRATCH/Fresh Book'" "$SCRATCH/out" ||
    fail "new does not show how to preview the project: $(cat "$SCRATCH/out")"
for file in folivra.settings folivra.id index.htm pages/chapter-1.htm styles/site.css; do
    [ -s "$SCRATCH/Fresh Book/$file" ] || fail "new did not write $file"
done
[[ $(cat "$SCRATCH/Fresh Book/folivra.id") =~ ^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$ ]] ||
    fail "new wrote no id"
grep -qx 'TITLE=Fresh Book' "$SCRATCH/Fresh Book/folivra.settings" || fail "the title is not the folder's name"
"$PACK" check "$SCRATCH/Fresh Book" >"$SCRATCH/out" || fail "check fails on a new project: $(cat "$SCRATCH/out")"
[ "$(cat "$SCRATCH/out")" = "no problems found" ] || fail "check finds problems in a new project: $(cat "$SCRATCH/out")"
"$PACK" pack "$SCRATCH/Fresh Book" -o "$SCRATCH/fresh" --reader "$READER" >/dev/null || fail "a new project does not pack"
"$PACK" verify "$SCRATCH/fresh" >/dev/null || fail "a new project's publication does not verify"
"$PACK" new "$SCRATCH/second" >/dev/null
[ "$(cat "$SCRATCH/second/folivra.id")" != "$(cat "$SCRATCH/Fresh Book/folivra.id")" ] || fail "two new projects share an id"

mkdir "$SCRATCH/empty"
"$PACK" new "$SCRATCH/empty" >/dev/null || fail "new refuses an empty folder"
mkdir "$SCRATCH/full" && echo keep >"$SCRATCH/full/notes.txt"
run_fails "is not empty" "$PACK" new "$SCRATCH/full"
[ "$(ls "$SCRATCH/full")" = notes.txt ] || fail "new touched a folder that is not empty"
run_fails "is not a folder" "$PACK" new "$SCRATCH/full/notes.txt"

# --- the base path: the folder's own name, never the home folder or the user's name
HOME_DIR="$SCRATCH/home/jdoe-private"
mkdir -p "$HOME_DIR/books"
cp -r "$SAMPLE" "$HOME_DIR/books/Course One"
"$PACK" pack "$HOME_DIR/books/Course One" -o "$SCRATCH/course" --reader "$READER" >/dev/null
tail -c 520 "$SCRATCH/course" >"$SCRATCH/trailer"
"$PACK" list "$SCRATCH/course" >"$SCRATCH/index"
for secret in jdoe-private "$SCRATCH" /home/; do
    ! grep -qaF -- "$secret" "$SCRATCH/trailer" || fail "the trailer holds '$secret'"
    ! grep -qF -- "$secret" "$SCRATCH/index" || fail "the index holds '$secret'"
done
grep -q '  course one/index.htm$' "$SCRATCH/index" || fail "keys do not begin with the folder's name: $(head -3 "$SCRATCH/index")"
"$PACK" info "$SCRATCH/course" | grep -qx 'Base path: *Course One/' || fail "info does not show the base path"
"$PACK" pack "$HOME_DIR/books/Course One" -o "$SCRATCH/course" --reader "$READER" --base-path 'D:\Books\Course One\' >/dev/null
"$PACK" info "$SCRATCH/course" | grep -qxF 'Base path:         D:\Books\Course One\' || fail "--base-path is not kept"
"$PACK" extract "$SCRATCH/course" index.htm | cmp - "$SAMPLE/index.htm" || fail "a set base path breaks lookups"

# A folder whose name cannot be a base path is still checked; pack refuses it, naming the reason.
"$PACK" new "$SCRATCH/a|b" >/dev/null
"$PACK" check "$SCRATCH/a|b" >/dev/null || fail "check fails on a folder with '|' in its name"
run_fails "the base path 'a|b' contains '|'" "$PACK" pack "$SCRATCH/a|b" -o "$SCRATCH/ab" --reader "$READER"
"$PACK" pack "$SCRATCH/a|b" -o "$SCRATCH/ab" --reader "$READER" --base-path ab >/dev/null || fail "--base-path does not help"

# check warns about a setting that names a home folder, and only then
sed -i 's|^WEB=.*|WEB=/home/jdoe/site/index.htm|' "$HOME_DIR/books/Course One/folivra.settings"
"$PACK" check "$HOME_DIR/books/Course One" >"$SCRATCH/out"
grep -q "^warning: WEB: '/home/jdoe/site/index.htm' names a home folder" "$SCRATCH/out" ||
    fail "check does not warn about a home folder: $(cat "$SCRATCH/out")"

# --- run, with a stand-in reader that reports what it was given and ends as told. The front
# program runs it from memory and names the publication in FOLIVRA_PUBLICATION.
export XDG_RUNTIME_DIR="$SCRATCH/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
STUB=$SCRATCH/stub-reader
cat >"$STUB" <<'STUB'
#!/bin/sh
printf '%s\n' "$FOLIVRA_PUBLICATION" "$@" >"$STUB_REPORT"
[ -x "$0" ] || exit 99
case ${STUB_END:-} in
    kill) kill -KILL $$ ;;
    wait) touch "$STUB_REPORT.ready"; while :; do sleep 1; done ;;
esac
exit 3
STUB
chmod +x "$STUB"
export STUB_REPORT=$SCRATCH/report
leftovers() { find "$XDG_RUNTIME_DIR" -mindepth 1 ! -path "$XDG_RUNTIME_DIR/folivra"; }

status=0
"$PACK" run "$SCRATCH/Fresh Book" --reader "$STUB" -- DEBUGMODE "two words" >"$SCRATCH/out" || status=$?
[ "$status" -eq 3 ] || fail "run did not end with the reader's status: $status"
grep -qx "no problems found" "$SCRATCH/out" || fail "run does not show check's report: $(cat "$SCRATCH/out")"
[ "$(sed -n 2,3p "$STUB_REPORT")" = "DEBUGMODE"$'\n'"two words" ] || fail "run did not pass the arguments: $(cat "$STUB_REPORT")"
publication=$(head -n 1 "$STUB_REPORT")
[ "$(basename "$publication")" = "Fresh Book" ] || fail "the publication is not named after the folder: $publication"
case $publication in "$XDG_RUNTIME_DIR/folivra/"*) ;; *) fail "not in the private folder: $publication" ;; esac
[ -z "$(leftovers)" ] || fail "run left files behind: $(leftovers)"

status=0
STUB_END=kill "$PACK" run "$SCRATCH/Fresh Book" --reader "$STUB" >/dev/null || status=$?
[ "$status" -eq 137 ] || fail "a killed reader gave status $status"
[ -z "$(leftovers)" ] || fail "run left files behind after the reader was killed: $(leftovers)"

# A terminate signal to run reaches the reader; the file goes when it has ended.
STUB_END=wait "$PACK" run "$SCRATCH/Fresh Book" --reader "$STUB" >/dev/null &
runner=$!
for _ in $(seq 100); do [ -e "$STUB_REPORT.ready" ] && break; sleep 0.1; done
[ -e "$STUB_REPORT.ready" ] || fail "the reader did not start"
kill -TERM "$runner"
status=0
wait "$runner" || status=$?
[ "$status" -eq 143 ] || fail "run ended with $status after a terminate signal"
[ -z "$(leftovers)" ] || fail "run left files behind after a terminate signal: $(leftovers)"

# The folder of a run killed outright goes with the next run.
mkdir -m 700 "$XDG_RUNTIME_DIR/folivra/run-abcdef"
touch "$XDG_RUNTIME_DIR/folivra/run-abcdef/Fresh Book"
touch -d '2 minutes ago' "$XDG_RUNTIME_DIR/folivra/run-abcdef"
"$PACK" run "$SCRATCH/Fresh Book" --reader "$STUB" >/dev/null || true
[ -z "$(leftovers)" ] || fail "a left-over folder stayed: $(leftovers)"

# run refuses as pack refuses, and leaves nothing.
sed -i 's/^INTERFACESIZE=.*/INTERFACESIZE=big/' "$SCRATCH/second/folivra.settings"
for source in "$SCRATCH/missing" "$SCRATCH/second"; do
    "$PACK" pack "$source" -o "$SCRATCH/refused" --reader "$STUB" 2>"$SCRATCH/pack-err" && fail "pack accepted $source"
    run_fails "$(sed 's/^folivra-pack pack: //' "$SCRATCH/pack-err")" "$PACK" run "$source" --reader "$STUB"
    [ -z "$(leftovers)" ] || fail "a refused run left files behind: $(leftovers)"
done
run_fails "unknown option -o" "$PACK" run "$SCRATCH/Fresh Book" -o x
echo PASS
