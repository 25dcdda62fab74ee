# Shared by scripts/run and scripts/test. Source it; it does not run anything.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the packages of scripts/packages.txt that are missing (apt-get, through
# sudo when not root).
install_packages() {
    local missing=() pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done <"$root/scripts/packages.txt"
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Paths below the source tree are hashed relative to it, and the working folder
# not at all, so that clones in other folders share one compiler cache.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
# The test programs' precompiled headers are cached too (no source uses
# __DATE__ or __TIME__).
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# The compiler launcher option: ccache when it is installed (asked at each
# configuration, so that a run that has just installed it uses it); an empty
# launcher otherwise, so that a build directory configured with ccache does not
# keep needing it.
compiler_launcher() {
    if command -v ccache >/dev/null; then
        echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    else
        echo -DCMAKE_CXX_COMPILER_LAUNCHER=
    fi
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$(compiler_launcher)" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

# run_stage NAME COMMAND [ARGS...]: runs the command in a subshell that stops
# at its first failure, then prints the outcome and records the stage's wall
# time and processor time (user + system of every process it waited for).
stage_names=()
stage_walls=()
stage_cpus=()
stage_results=()
run_stage() {
    local name=$1
    shift
    echo "== $name"
    local t0=${EPOCHREALTIME//[.,]/} c0 rc
    c0=$(waited_cpu_ticks)
    set +e
    (
        set -e
        "$@"
    )
    rc=$?
    set -e
    local wall=$(((${EPOCHREALTIME//[.,]/} - t0) / 1000000)) cpu
    cpu=$((($(waited_cpu_ticks) - c0) / $(getconf CLK_TCK)))
    local result=PASSED
    ((rc == 0)) || result=FAILED
    echo "== $name: $result ($wall s)"
    stage_names+=("$name")
    stage_walls+=("$wall")
    stage_cpus+=("$cpu")
    stage_results+=("$result")
}

# User + system time, in clock ticks, of the children this shell has waited for.
waited_cpu_ticks() {
    local stat
    read -r stat </proc/$$/stat
    # The fields after the command name "(...)": cutime and cstime are the 14th and 15th.
    local -a f
    read -r -a f <<<"${stat##*) }"
    echo $((f[13] + f[14]))
}

# Prints the table of the stages run by run_stage; fails when any stage failed.
stage_summary() {
    local i total_wall=0 total_cpu=0 failed=0
    echo
    printf '%-32s %8s %8s  %s\n' Stage "wall (s)" "cpu (s)" Result
    for i in "${!stage_names[@]}"; do
        printf '%-32s %8d %8d  %s\n' "${stage_names[i]}" "${stage_walls[i]}" "${stage_cpus[i]}" \
            "${stage_results[i]}"
        total_wall=$((total_wall + stage_walls[i]))
        total_cpu=$((total_cpu + stage_cpus[i]))
        [[ ${stage_results[i]} == PASSED ]] || failed=$((failed + 1))
    done
    local result=PASSED
    ((failed == 0)) || result="FAILED ($failed of ${#stage_names[@]} stages)"
    printf '%-32s %8d %8d  %s\n' Total "$total_wall" "$total_cpu" "$result"
    ((failed == 0))
}
