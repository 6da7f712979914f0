#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted as .clang-format says (clang-format
# --dry-run -Werror); lists the files that are not. Format one with: clang-format -i FILE.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/source_files.sh"
cd "$ROOT"
mapfile -t files < <(list_source_files '*.cpp' '*.h')
clang-format --dry-run -Werror "${files[@]}"
echo "format_check: ${#files[@]} files as .clang-format says"
