#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format-14 makes of it.
set -u
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || command -v clang-format) || {
  echo "check-format: clang-format-14 is not installed" >&2; exit 1; }
files=$(git ls-files '*.cpp' '*.h')
[ -n "$files" ] || exit 0
echo "$files" | xargs "$formatter" --dry-run -Werror 2>&1 | grep -E '^[^ ].*: (error|warning):' | sed -E 's/:[0-9]+:[0-9]+: .*//' | sort -u > /tmp/.kd-format.$$
if [ -s /tmp/.kd-format.$$ ]; then
  echo "check-format: these files need clang-format-14 -i:" >&2
  cat /tmp/.kd-format.$$ >&2
  rm -f /tmp/.kd-format.$$
  exit 1
fi
rm -f /tmp/.kd-format.$$
echo "check-format: every C++ file is formatted"
