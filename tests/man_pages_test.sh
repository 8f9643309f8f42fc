#!/usr/bin/env bash
# The manual pages render without a warning of groff, and name every command and every option
# that the programs' --help gives, so that the pages and the programs cannot drift apart.
#   man_pages_test.sh MAN_FOLDER TRIMDECK_CLI [TRIMDECK]
set -euo pipefail
man=$1 cli=$2 app=${3:-}
failed=0
fail() { echo "FAIL $*" >&2; failed=1; }

for page in "$man"/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "$page: groff failed"
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# The options (-x, --word) of the Options section of a --help text.
options_of() {
  sed -n '/^Options:/,/^$/p' | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed 's/^[ ,]//' | sort -u
}
# Whether the page, as a reader sees it, holds the word.
names() {
  grep -qE "(^|[^A-Za-z-])$(printf '%s' "$2" | sed 's/[.[\*^$]/\\&/g')([^A-Za-z-]|$)" <<<"$1"
}
render() { groff -man -Tascii -P-cbou "$1" 2>/dev/null; }

text=$(render "$man/trimdeck-cli.1")
commands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || fail "trimdeck-cli --help lists no command"
for option in $("$cli" --help | options_of); do
  names "$text" "$option" || fail "trimdeck-cli.1 does not name $option of trimdeck-cli"
done
for command in $commands; do
  names "$text" "trimdeck-cli $command" || fail "trimdeck-cli.1 does not name the command $command"
  for option in $("$cli" "$command" --help | options_of); do
    names "$text" "$option" || fail "trimdeck-cli.1 does not name $option of $command"
  done
done
for section in "EXIT STATUS" FILES EXAMPLES; do
  grep -q "^$section" <<<"$text" || fail "trimdeck-cli.1 has no section $section"
done

if [ -n "$app" ]; then
  text=$(render "$man/trimdeck.1")
  for option in $("$app" --help | options_of); do
    names "$text" "$option" || fail "trimdeck.1 does not name $option of trimdeck"
  done
fi
[ $failed = 1 ] || echo "the manual pages render cleanly and name every command and option"
exit $failed
