#!/usr/bin/env bash
# check_format.sh CLANG_FORMAT FOLDER...
# Every .cpp and .h under the folders must be as clang-format writes it with the repository's
# .clang-format; folders named fixtures are left out, since they hold files misformatted on purpose.
set -euo pipefail
clang_format=$1
shift
mapfile -d '' files < <(find "$@" -mindepth 1 -type d -name fixtures -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
  echo "no C++ files under $*" >&2
  exit 1
fi
if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
  echo "refused: run clang-format -i on the files above" >&2
  exit 1
fi
