# The build's output where it is not a terminal (CI, a pipe, a log): of the progress
# lines "[n/N] what" the first and then about one each tenth of the build; every other
# line (warnings, errors, the failed command) as it stands. Flushed line by line, so a
# log shows the build while it runs.
match($0, /^\[[0-9]+\/[0-9]+\] /) {
  split(substr($0, 2, RLENGTH - 3), step, "/")
  done = step[1] + 0
  total = step[2] + 0
  if (total != shownTotal) { # the build files were made again: a new count
    shownTotal = total
    shownTenth = -1
  }
  tenth = int(10 * done / total)
  if (tenth > shownTenth) {
    print
    fflush()
    shownTenth = tenth
  }
  next
}
{ print; fflush() }
