# Sourced by the check scripts: SOURCE_FILES lists the project's C++ files (tracked ones in a git
# checkout, those of the source folders otherwise), relative to the project root.
list_source_files() {
    if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$ROOT" ls-files -- "$@"
    else
        (cd "$ROOT" && find src tests tools bench fuzz python include -type f \( -name '*.cpp' -o -name '*.h' \) \
            | grep -E "$(printf '%s\n' "$@" | sed 's/\./\\./g; s/\*/.*/g; s/^/^/; s/$/$/' | paste -sd'|')")
    fi
}
