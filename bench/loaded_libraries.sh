#!/usr/bin/env bash
# The shared libraries "normvals eval" (the typical case, JSON) and
# "normvals catalogue" load beyond those of a bare QtCore process, as the
# dynamic loader reports them (LD_DEBUG=libs). Lists them and fails when there
# is one: a command loads only what it uses (the zip writer needs only zlib,
# which QtCore loads too).
#
#   bench/loaded_libraries.sh path/to/normvals path/to/bare_qtcore
set -euo pipefail

exe=${1:?usage: loaded_libraries.sh NORMVALS BARE_QTCORE}
bare=${2:?usage: loaded_libraries.sh NORMVALS BARE_QTCORE}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Shared objects a process initialises, one path a line.
loaded() {
    local out=$1
    shift
    LD_DEBUG=libs "$@" 2>"$work/debug" >/dev/null || { echo "loaded_libraries: $* failed" >&2; exit 1; }
    sed -n 's/.*calling init: //p' "$work/debug" | sort -u >"$out"
    [[ -s $out ]] || { echo "loaded_libraries: the loader reported nothing for $*" >&2; exit 1; }
}

eval_args=(--parameter aortic-valve --years 45 --sex M --height 175 --weight 80 --value 20 --format json)
loaded "$work/bare" "$bare" "${eval_args[@]}"
status=0
for command in eval catalogue; do
    if [[ $command == eval ]]; then
        loaded "$work/$command" "$exe" eval "${eval_args[@]}"
    else
        loaded "$work/$command" "$exe" catalogue --format json
    fi
    extra=$(comm -23 "$work/$command" "$work/bare")
    if [[ -n $extra ]]; then
        echo "normvals $command loads beyond the bare QtCore process:"
        sed 's/^/  /' <<<"$extra"
        status=1
    else
        echo "normvals $command loads no library beyond the bare QtCore process ($(wc -l <"$work/$command") in all)"
    fi
done
exit $status
