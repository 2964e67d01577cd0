# The manual pages render without warnings and name the commands and options --help names; the
# bash completion offers them. All three come from folivra-pack's command table.
source "$(dirname "$0")/lib.sh"
DOCS=$(dirname "$PACK")

for page in folivra-pack.1 folivra-reader.1; do
    MANWIDTH=100 man --warnings=all -l "$DOCS/$page" 2>"$SCRATCH/warnings" | col -b >"$SCRATCH/$page.txt"
    [ ! -s "$SCRATCH/warnings" ] || fail "$page: $(cat "$SCRATCH/warnings")"
    grep -q '^SYNOPSIS' "$SCRATCH/$page.txt" || fail "$page does not render: $(head "$SCRATCH/$page.txt")"
done
gzip -dc "$DOCS/folivra-pack.1.gz" | cmp - "$DOCS/folivra-pack.1" || fail "the compressed page is another"

"$PACK" --help >"$SCRATCH/help.txt"
commands() { grep -oP "^$1folivra-pack \K[a-z]+" "$2" | sort -u; }
options() { grep -oP '(^|[\s\[])\K--?[a-z][a-z-]*' "$1" | sort -u; }
cmp <(commands "" "$SCRATCH/help.txt") <(commands "   " "$SCRATCH/folivra-pack.1.txt") ||
    fail "--help and the manual page name other commands"
cmp <(options "$SCRATCH/help.txt") <(options "$SCRATCH/folivra-pack.1.txt") ||
    fail "--help and the manual page name other options: $(diff <(options "$SCRATCH/help.txt") <(options "$SCRATCH/folivra-pack.1.txt"))"
[ "$(commands "" "$SCRATCH/help.txt" | wc -l)" -ge 8 ] || fail "--help lists too few commands"
for command in $(commands "" "$SCRATCH/help.txt"); do
    "$PACK" "$command" --help >"$SCRATCH/one.txt" || fail "$command --help failed"
    for option in $(options "$SCRATCH/one.txt"); do
        grep -q -- "^ *$option\b" "$SCRATCH/one.txt" || fail "$command --help shows $option without describing it"
    done
done
"$PACK" --version | grep -qx 'folivra-pack [0-9.]*' || fail "--version: $("$PACK" --version)"

# complete WORDS...: what the completion offers for the last word.
# shellcheck disable=SC1090,SC2034
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _folivra_pack
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "
}
source "$DOCS/bash-completion"
mkdir -p "$SCRATCH/site/sub" && touch "$SCRATCH/site/file.htm"
cd "$SCRATCH/site"
check_completion() {
    local expected=$1
    shift
    [ "$(complete_words "$@")" = "$expected" ] || fail "completing '$*' offers '$(complete_words "$@")', not '$expected'"
}
check_completion "pack " folivra-pack pa
check_completion "new " folivra-pack ne
check_completion "--reader " folivra-pack pack site --re
check_completion "--help --json " folivra-pack list --
check_completion "sub " folivra-pack run s
check_completion "file.htm sub " folivra-pack verify ""
check_completion "file.htm sub " folivra-pack pack . --settings ""
check_completion "" folivra-pack pack . --id ""
check_completion "" folivra-pack run . -- --
check_completion "" folivra-pack nonsense ""
echo PASS
