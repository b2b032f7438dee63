#!/usr/bin/env bash
# The build's output where it is not a terminal (CI, a pipe, a log): of the progress
# lines "[n/N] what" the first and then about one each tenth of the build; every other
# line (warnings, errors, the failed command) as it stands. Each line is passed on as
# it comes, so a log shows the build while it runs.
set -uo pipefail
progress='^\[([0-9]+)/([0-9]+)\] '
shown_total=
shown_tenth=-1
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line =~ $progress ]] && [ "${BASH_REMATCH[2]}" != 0 ]; then
    total=$((10#${BASH_REMATCH[2]}))
    if [ "$total" != "$shown_total" ]; then # the build files were made again: a new count
      shown_total=$total
      shown_tenth=-1
    fi
    tenth=$((10 * 10#${BASH_REMATCH[1]} / total))
    [ "$tenth" -gt "$shown_tenth" ] || continue
    shown_tenth=$tenth
  fi
  printf '%s\n' "$line"
done
