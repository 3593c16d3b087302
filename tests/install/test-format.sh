#!/usr/bin/env bash
# The C++ sources are laid out as .clang-format says, so that a change shows
# only what it changes. Prints what clang-format would change and fails; run
# `git ls-files '*.cpp' '*.h' '*.inl' | xargs clang-format -i` from the top
# folder to apply it. Skipped (77) where clang-format is not installed.
#
#   test-format.sh SOURCE_DIR
set -euo pipefail
source=${1:?usage: test-format.sh SOURCE_DIR}
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 77; }
cd "$source"
files=()
while IFS= read -r -d '' file; do
  files+=("$file")
done < <(git ls-files -z '*.cpp' '*.h' '*.inl' 2>/dev/null || find src tests bench \( -name '*.cpp' -o -name '*.h' -o -name '*.inl' \) -print0)
[ ${#files[@]} -gt 0 ] || { echo "no sources found" >&2; exit 77; }
clang-format --dry-run --Werror "${files[@]}"
