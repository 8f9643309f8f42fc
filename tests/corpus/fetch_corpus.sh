#!/usr/bin/env bash
# Fetches the real board files that a manifest (tests/corpus/sources.tsv) lists into a folder:
# each the blob of its path at its commit, from a shallow fetch of that one commit without file
# contents (git fetches the one blob when it is read), checked against its git object id. A file
# already there with its id is kept; a file whose id differs is refused and not written.
#   fetch_corpus.sh MANIFEST DEST
# The repositories are looked for under $TRIMDECK_CORPUS_GIT_BASE (default https://github.com).
set -euo pipefail
manifest=$1 dest=$2
base=${TRIMDECK_CORPUS_GIT_BASE:-https://github.com}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dest"

failed=0
refuse() {
  echo "fetch_corpus: $manifest:$line: $*" >&2
  failed=1
}
hex40='^[0-9a-f]{40}$'
line=0
while IFS=$'\t' read -r folder repository commit path blob rest || [ -n "$folder" ]; do
  line=$((line + 1))
  case $folder in '' | '#'* | folder) continue ;; esac
  # The manifest names folders and repositories; it never names a place outside DEST or a URL.
  if ! [[ $folder =~ ^[A-Za-z0-9_+-][A-Za-z0-9._@+-]*$ ]] ||
    ! [[ $repository =~ ^[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+$ ]] ||
    ! [[ $commit =~ $hex40 ]] || ! [[ $blob =~ $hex40 ]] || [ -z "$path" ] || [ -n "$rest" ]; then
    refuse "not a row of folder, repository, commit, path and blob id"
    continue
  fi
  target=$dest/$folder/boards.txt
  if [ -f "$target" ] && [ "$(git hash-object -- "$target")" = "$blob" ]; then
    echo "have    $folder"
    continue
  fi
  clone=$work/${repository/\//__}
  if [ ! -d "$clone" ]; then
    git init -q --bare "$clone"
    git -C "$clone" remote add origin "$base/$repository.git"
  fi
  if ! git -C "$clone" fetch -q --depth 1 --filter=blob:none origin "$commit" </dev/null; then
    refuse "$folder: cannot fetch commit $commit of $base/$repository.git"
    continue
  fi
  part=$work/part
  if ! git -C "$clone" cat-file blob "$commit:$path" >"$part" </dev/null; then
    rm -f "$part"
    refuse "$folder: commit $commit of $repository has no file $path"
    continue
  fi
  got=$(git hash-object -- "$part")
  if [ "$got" != "$blob" ]; then
    rm -f "$part"
    refuse "$folder: $path at $commit has the blob id $got, not $blob: refused"
    continue
  fi
  mkdir -p "$dest/$folder"
  mv -f "$part" "$target.part" && mv -f "$target.part" "$target"
  echo "fetched $folder"
done <"$manifest"
exit $failed
