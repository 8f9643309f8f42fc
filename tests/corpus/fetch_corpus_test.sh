#!/usr/bin/env bash
# fetch_corpus.sh against repositories made here and served by file URLs, as GitHub serves them:
# a file at an older commit than the tip, a file in a subfolder, two rows of one repository, a run
# again that keeps what is there, and the rows it must refuse.
#   fetch_corpus_test.sh SOURCE_DIR
set -euo pipefail
fetch=$1/tests/corpus/fetch_corpus.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GIT_CONFIG_NOSYSTEM=1 HOME=$work GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.org
export GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.org
export TRIMDECK_CORPUS_GIT_BASE=file://$work/served

fail() { echo "FAIL $*" >&2; exit 1; }
# Makes served/OWNER/NAME.git with the commits given as FILE=TEXT pairs, one commit per argument.
repository() {
  local served=$work/served/$1.git
  shift
  git init -q "$served"
  git -C "$served" config uploadpack.allowFilter true
  for change in "$@"; do
    mkdir -p "$(dirname "$served/${change%%=*}")"
    printf '%s\n' "${change#*=}" >"$served/${change%%=*}"
    git -C "$served" add -A && git -C "$served" commit -q -m "$change"
  done
}
commit() { git -C "$work/served/$1.git" rev-parse "$2"; }
blob() { printf '%s\n' "$1" | git hash-object --stdin; }

repository vendor/core "boards.txt=uno.name=Old" "boards.txt=uno.name=New" "avr/boards.txt=mini.name=Mini"
repository other/pack "boards.txt=pico.name=Pico"
old=$(commit vendor/core HEAD~2) tip=$(commit vendor/core HEAD) pack=$(commit other/pack HEAD)
manifest=$work/sources.tsv
{
  printf '# a comment\nfolder\trepository\tcommit\tpath\tblob\n'
  printf 'core@old\tvendor/core\t%s\tboards.txt\t%s\n' "$old" "$(blob uno.name=Old)"
  printf 'core__avr\tvendor/core\t%s\tavr/boards.txt\t%s\n' "$tip" "$(blob mini.name=Mini)"
  printf 'pack\tother/pack\t%s\tboards.txt\t%s\n' "$pack" "$(blob pico.name=Pico)"
} >"$manifest"

dest=$work/corpus
out=$(bash "$fetch" "$manifest" "$dest") || fail "the fetch failed: $out"
[ "$(cat "$dest/core@old/boards.txt")" = uno.name=Old ] || fail "not the file of the older commit"
[ "$(cat "$dest/core__avr/boards.txt")" = mini.name=Mini ] || fail "not the file of the subfolder"
[ "$(cat "$dest/pack/boards.txt")" = pico.name=Pico ] || fail "not the file of the second repository"
[ "$(ls "$dest" | wc -l)" = 3 ] || fail "more than the three folders: $(ls "$dest")"
[ -z "$(find "$dest" -name '*.part')" ] || fail "a part file is left"

# Again: nothing is fetched, and a file changed since is fetched anew.
echo changed >"$dest/pack/boards.txt"
out=$(bash "$fetch" "$manifest" "$dest") || fail "the second fetch failed: $out"
grep -q '^have    core@old$' <<<"$out" || fail "a file that is there was fetched again: $out"
grep -q '^fetched pack$' <<<"$out" || fail "a changed file was not fetched anew: $out"
[ "$(cat "$dest/pack/boards.txt")" = pico.name=Pico ] || fail "the changed file was kept"

# Rows it refuses, each with the line and the reason; the good row among them is still fetched.
bad=$work/bad.tsv
{
  printf 'wrong\tvendor/core\t%s\tboards.txt\t%s\n' "$tip" "$(blob uno.name=Old)"
  printf 'nocommit\tvendor/core\t%s\tboards.txt\t%s\n' "$(printf '1%.0s' {1..40})" "$(blob x)"
  printf 'nofile\tvendor/core\t%s\tsam/boards.txt\t%s\n' "$tip" "$(blob x)"
  printf '../escape\tvendor/core\t%s\tboards.txt\t%s\n' "$tip" "$(blob uno.name=New)"
  printf 'norepo\t--upload-pack=touch\t%s\tboards.txt\t%s\n' "$tip" "$(blob uno.name=New)"
  printf 'good\tvendor/core\t%s\tboards.txt\t%s\n' "$tip" "$(blob uno.name=New)"
} >"$bad"
status=0
err=$(bash "$fetch" "$bad" "$dest" 2>&1 >/dev/null) || status=$?
[ $status = 1 ] || fail "refused rows exit $status, not 1"
for expected in "bad.tsv:1: wrong: boards.txt at $tip has the blob id $(blob uno.name=New), not $(blob uno.name=Old): refused" \
  "bad.tsv:2: nocommit: cannot fetch commit" "bad.tsv:3: nofile: commit $tip of vendor/core has no file sam/boards.txt" \
  "bad.tsv:4: not a row" "bad.tsv:5: not a row"; do
  grep -qF "$expected" <<<"$err" || fail "no \"$expected\" in: $err"
done
for folder in wrong nocommit nofile; do
  [ ! -e "$dest/$folder" ] || fail "$folder was written"
done
[ ! -e "$work/escape" ] || fail "a folder outside the corpus was written"
[ "$(cat "$dest/good/boards.txt")" = uno.name=New ] || fail "the good row among bad ones was not fetched"
echo "fetch_corpus: fetched by commit, checked by blob id, kept, refused"
