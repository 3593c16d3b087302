#!/usr/bin/env bash
# Runs a test command in a PID namespace of its own, with its own /proc, so
# that the helpers it looks for and starts are only its own: other tests (and
# the user's own session) run brellowd under the same user id, and the
# settings window counts any brellowd of the user as its helper. bash stands as
# the namespace's init and reaps what the test orphans; when the test ends,
# everything it left running ends with the namespace.
#
# Without the rights to make a namespace (as root, or through a user
# namespace), the command runs as it is.
set -u
for prefix in "" "--user --map-root-user"; do
  # shellcheck disable=SC2086
  if unshare $prefix --pid --fork --mount-proc --kill-child true 2>/dev/null; then
    # shellcheck disable=SC2086
    exec unshare $prefix --pid --fork --mount-proc --kill-child bash -c '"$@" & wait $!' bash "$@"
  fi
done
echo "own-pid-namespace: no PID namespace available; running without one" >&2
exec "$@"
