#!/usr/bin/env bash
# Keeps the C++ sources in the tree's one format (.clang-format, clang-format 14
# as Debian 12 ships it).
#
#   scripts/format.sh           format the C++ files changed against HEAD
#                               (staged, unstaged and new files)
#   scripts/format.sh --all     format every C++ file of the tree
#   scripts/format.sh --check   list the files that differ and fail if any does
#
# As a git pre-commit hook (ln -s ../../scripts/format.sh .git/hooks/pre-commit)
# it formats the staged files and stages the result before each commit.
set -euo pipefail
cd "$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"

cf=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$cf" ]]; then
    echo "format: clang-format is not installed (Debian: apt-get install clang-format)" >&2
    exit 2
fi

cxx() { grep -E '\.(cpp|h)$' || true; }

if [[ $(basename "$0") == pre-commit ]]; then
    mapfile -t files < <(git diff --cached --name-only --diff-filter=ACMR | cxx)
    [[ ${#files[@]} -eq 0 ]] && exit 0
    "$cf" -i "${files[@]}"
    git add -- "${files[@]}"
    exit 0
fi

case "${1:-}" in
    --all)
        git ls-files -z '*.cpp' '*.h' | xargs -0 -r "$cf" -i
        ;;
    --check)
        mapfile -t off < <(git ls-files -z '*.cpp' '*.h' |
            xargs -0 -r -P "$(nproc)" -n 8 sh -c \
                'for f; do "$0" --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$cf" |
            sort)
        if [[ ${#off[@]} -gt 0 ]]; then
            echo "These files differ from .clang-format (scripts/format.sh formats them):" >&2
            printf '  %s\n' "${off[@]}" >&2
            exit 1
        fi
        ;;
    "")
        mapfile -t files < <({ git diff --name-only --diff-filter=ACMR HEAD;
                               git ls-files --others --exclude-standard; } | sort -u | cxx)
        [[ ${#files[@]} -eq 0 ]] && exit 0
        "$cf" -i "${files[@]}"
        printf 'formatted %s\n' "${files[@]}"
        ;;
    *)
        sed -n '2,12p' "$0" >&2
        exit 2
        ;;
esac
