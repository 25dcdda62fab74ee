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

# configure_and_build BUILD_DIR [cmake options...]; the build runs at the
# niceness build_priority (default 0).
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$(compiler_launcher)" "$@" >/dev/null
    nice -n "${build_priority:-0}" cmake --build "$dir" --parallel "$(nproc)"
}

# Stages. run_stage NAME COMMAND [ARGS...] runs the command in a subshell that
# stops at its first failure, then prints the outcome and records the stage's
# wall time and processor time (user + system of the stage's shell and of every
# process it waited for). start_stage NAME COMMAND [ARGS...] starts one the same
# way in the background, its output kept until finish_stage NAME waits for it,
# prints it and records it in its place.
stage_names=()
stage_walls=()
stage_cpus=()
stage_results=()
stage_pids=()
stage_start=
stage_dir=
clk_tck=$(getconf CLK_TCK)

run_stage() {
    local name=$1 slot
    shift
    begin_stage "$name"
    slot=$((${#stage_names[@]} - 1))
    echo "== $name"
    set +e
    (measure_stage "$stage_dir/$slot" "$@")
    set -e
    end_stage "$slot"
}

start_stage() {
    local name=$1 slot
    shift
    begin_stage "$name"
    slot=$((${#stage_names[@]} - 1))
    echo "== $name: started; runs beside the next stages, its output follows when it ends"
    (measure_stage "$stage_dir/$slot" "$@") >"$stage_dir/$slot.log" 2>&1 &
    stage_pids[slot]=$!
}

finish_stage() {
    local name=$1 slot
    for slot in "${!stage_names[@]}"; do
        [[ ${stage_names[slot]} == "$name" && -n ${stage_pids[slot]:-} ]] && break
    done
    wait "${stage_pids[slot]}" || true
    echo "== $name"
    cat "$stage_dir/$slot.log"
    end_stage "$slot"
}

# The table's row and, on the first stage, the folder of the stages' results
# (removed at exit; an interruption ends the run).
begin_stage() {
    if [[ -z $stage_dir ]]; then
        stage_dir=$(mktemp -d)
        trap 'rm -rf "$stage_dir"' EXIT
        trap 'exit 130' INT
        trap 'exit 143' TERM
        trap 'exit 129' HUP
        stage_start=${EPOCHREALTIME//[.,]/}
    fi
    stage_names+=("$1")
    stage_walls+=(0)
    stage_cpus+=(0)
    stage_results+=(FAILED)
}

# measure_stage RESULT_FILE COMMAND [ARGS...]: run in a subshell of its own;
# writes the command's exit status, wall seconds and processor seconds.
measure_stage() {
    local out=$1 t0=${EPOCHREALTIME//[.,]/} rc stat
    shift
    set +e
    (
        set -e
        "$@"
    )
    rc=$?
    # This subshell's fields after the command name "(...)": utime, stime,
    # cutime and cstime are the 12th to 15th.
    read -r stat </proc/$BASHPID/stat
    local -a f
    read -r -a f <<<"${stat##*) }"
    echo "$rc $(((${EPOCHREALTIME//[.,]/} - t0) / 1000000)) $(((f[11] + f[12] + f[13] + f[14]) / clk_tck))" >"$out"
}

end_stage() {
    local slot=$1 rc=1 wall=0 cpu=0
    [[ -s $stage_dir/$slot ]] && read -r rc wall cpu <"$stage_dir/$slot"
    local result=PASSED
    ((rc == 0)) || result=FAILED
    echo "== ${stage_names[slot]}: $result ($wall s, processor $cpu s)"
    stage_walls[slot]=$wall
    stage_cpus[slot]=$cpu
    stage_results[slot]=$result
}

# Prints the table of the stages; fails when any stage failed. The total's wall
# time is the run's, from the first stage on: less than the sum when stages ran
# side by side.
stage_summary() {
    local i total_cpu=0 failed=0
    echo
    printf '%-32s %8s %8s  %s\n' Stage "wall (s)" "cpu (s)" Result
    for i in "${!stage_names[@]}"; do
        printf '%-32s %8d %8d  %s\n' "${stage_names[i]}" "${stage_walls[i]}" "${stage_cpus[i]}" \
            "${stage_results[i]}"
        total_cpu=$((total_cpu + stage_cpus[i]))
        [[ ${stage_results[i]} == PASSED ]] || failed=$((failed + 1))
    done
    local result=PASSED
    ((failed == 0)) || result="FAILED ($failed of ${#stage_names[@]} stages)"
    printf '%-32s %8d %8d  %s\n' Total $(((${EPOCHREALTIME//[.,]/} - ${stage_start:-0}) / 1000000)) \
        "$total_cpu" "$result"
    ((failed == 0))
}
