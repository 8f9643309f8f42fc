#!/usr/bin/env bash
# Prints the folder of the real board files, looked for in the order the C++ tests look
# (tests/corpus/corpus_location.h): $TRIMDECK_CORPUS_DIR, the CMake setting TRIMDECK_CORPUS_DIR,
# ../shared/corpus beside the sources, build/corpus. With none, it says where it looked on
# standard error and exits 77, which CTest counts as a skip.
#   find_corpus.sh SOURCE_DIR [SETTING]
set -euo pipefail
sources=$1 setting=${2:-}
candidates=()
[ -z "${TRIMDECK_CORPUS_DIR:-}" ] || candidates+=("$TRIMDECK_CORPUS_DIR")
[ -z "$setting" ] || candidates+=("$setting")
candidates+=("$(cd "$sources/.." && pwd)/shared/corpus" "$sources/build/corpus")
for candidate in "${candidates[@]}"; do
  if [ -d "$candidate" ]; then
    echo "$candidate"
    exit 0
  fi
done
looked=""
[ -n "${TRIMDECK_CORPUS_DIR:-}" ] || looked="\$TRIMDECK_CORPUS_DIR (unset), "
for candidate in "${candidates[@]}"; do looked+="$candidate, "; done
echo "skipped: no corpus of real board files: looked in ${looked%, }; \`make corpus\` fetches it into build/corpus" >&2
exit 77
