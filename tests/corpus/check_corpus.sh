#!/usr/bin/env bash
# The corpus that the tests find is the one its manifest lists: a folder for each row, each
# boards.txt with the row's git blob id, and no folder the manifest lacks. Skipped (77) without it.
#   check_corpus.sh SOURCE_DIR [CORPUS_SETTING]
set -euo pipefail
sources=$1
corpus=$(bash "$sources/tests/corpus/find_corpus.sh" "$sources" "${2:-}") || exit
manifest=$sources/tests/corpus/sources.tsv
failed=0
listed=()
while IFS=$'\t' read -r folder _ commit _ blob; do
  case $folder in '' | '#'* | folder) continue ;; esac
  listed+=("$folder")
  file=$corpus/$folder/boards.txt
  if [ ! -f "$file" ]; then
    echo "check_corpus: $file is missing" >&2
    failed=1
  elif [ "$(git hash-object -- "$file")" != "$blob" ]; then
    echo "check_corpus: $file is not the blob $blob of commit $commit" >&2
    failed=1
  fi
done <"$manifest"
for folder in "$corpus"/*/; do
  name=$(basename "$folder")
  [[ " ${listed[*]} " == *" $name "* ]] || {
    echo "check_corpus: $corpus/$name is not in $manifest" >&2
    failed=1
  }
done
[ $failed = 1 ] || echo "the corpus in $corpus is the ${#listed[@]} files of $manifest"
exit $failed
