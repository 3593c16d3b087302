# Sourced by the scripts that run compaction passes outside the C++ tests (the
# window's end-to-end tests, the benchmarks), so that their passes see only
# their own temporary Trash, never a Trash folder of the machine's volumes (a
# mounted USB stick's .Trash-UID would be packed and its items removed).
#
# brellow_private_trash "$@" (call it before anything else): runs the calling
# script again in a mount namespace of its own (as root, or through a user
# namespace), where an empty read-only file system is mounted over every
# volume's .Trash and .Trash-UID folder. When that cannot be done and such a
# folder exists, the script ends with status 77 (skipped) and says why.

# The mount points of /proc/self/mountinfo, octal escapes (\040) decoded.
brellow_mount_points() {
  local line
  while read -r _ _ _ _ line _; do
    printf '%b\n' "$(printf '%s' "$line" | sed 's/\\\([0-7][0-7][0-7]\)/\\0\1/g')"
  done </proc/self/mountinfo
}

# The volumes' Trash folders that a pass would use, one a line.
brellow_volume_trash() {
  local uid top
  uid=$(id -u)
  while IFS= read -r top; do
    top=${top%/}
    for trash in "$top/.Trash/$uid/files" "$top/.Trash-$uid/files"; do
      [ -d "$trash" ] && printf '%s\n' "$trash"
    done
  done < <(brellow_mount_points)
  return 0
}

brellow_private_trash() {
  if [ -z "${BRELLOW_PRIVATE_MOUNTS:-}" ]; then
    export BRELLOW_PRIVATE_MOUNTS=1
    local prefix
    for prefix in "" "--user --map-root-user"; do
      # shellcheck disable=SC2086
      if unshare $prefix --mount --propagation private true 2>/dev/null; then
        # shellcheck disable=SC2086
        exec unshare $prefix --mount --propagation private -- "$BASH" "$0" "$@"
      fi
    done
    BRELLOW_PRIVATE_MOUNTS=none
  fi
  if [ "$BRELLOW_PRIVATE_MOUNTS" = 1 ]; then
    local uid top folder
    uid=$(id -u)
    while IFS= read -r top; do
      top=${top%/}
      for folder in "$top/.Trash" "$top/.Trash-$uid"; do
        if [ -d "$folder" ] && [ ! -L "$folder" ]; then
          mount -t tmpfs -o ro,size=4k,mode=0 brellow-hidden-trash "$folder" 2>/dev/null || true
        fi
      done
    done < <(brellow_mount_points)
  fi
  local left
  left=$(brellow_volume_trash)
  if [ -n "$left" ]; then
    echo "skipped: a pass here would reach these Trash folders, and no private mount namespace hides them:" >&2
    printf '  %s\n' "$left" >&2
    exit 77
  fi
}
