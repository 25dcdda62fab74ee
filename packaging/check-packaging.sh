#!/usr/bin/env bash
# Checks of what normvals installs; run by ctest (label "packaging").
#
#   check-packaging.sh metadata|man|stage|deb --build DIR --source DIR --version X.Y.Z
#       --app-id ID --gui 0|1 --web-page 0|1 [--normvals EXE --man-gz FILE] [--stage DIR] [--scratch DIR]
#
# Each check prints what it found and exits non-zero on the first failure.
set -euo pipefail
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
need() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (see scripts/packages.txt)"
    done
}

check=$1
shift
build='' source='' version='' app_id='' gui='' web_page='' normvals='' man_gz='' stage='' scratch=''
libdir='' library_files='' python_files=''
while (($#)); do
    case $1 in
    --build) build=$2 ;;
    --source) source=$2 ;;
    --version) version=$2 ;;
    --app-id) app_id=$2 ;;
    --gui) gui=$2 ;;
    --web-page) web_page=$2 ;;
    --normvals) normvals=$2 ;;
    --man-gz) man_gz=$2 ;;
    --stage) stage=$2 ;;
    --scratch) scratch=$2 ;;
    --libdir) libdir=$2 ;;
    --library-files) library_files=$2 ;;
    --python-files) python_files=$2 ;;
    *) fail "unknown argument $1" ;;
    esac
    shift 2
done

pkg=$source/packaging
desktop=$pkg/$app_id.desktop
metainfo=$pkg/$app_id.metainfo.xml
icon=$pkg/icons/$app_id.svg

# Regular files a staged install under /usr or the package must hold, and nothing else.
expected_files() {
    echo usr/bin/normvals
    echo usr/share/man/man1/normvals.1.gz
    if [[ $gui == 1 ]]; then
        echo usr/bin/normvals-gui
        echo "usr/share/applications/$app_id.desktop"
        echo "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
        echo "usr/share/metainfo/$app_id.metainfo.xml"
    fi
    if [[ $web_page == 1 ]]; then
        echo usr/share/normvals/normvals.html
    fi
    # The C library (header, pkg-config file, CMake package) and the Python
    # package, paths relative to /usr separated by ":".
    local f
    for f in ${library_files//:/ } ${python_files//:/ }; do
        echo "usr/$f"
    done
}

# A C program built against a staged library with its pkg-config file prints
# the library's version.
check_library() {
    local root=$1 pc
    [[ -n $library_files ]] || return 0
    pc=$root/usr/$libdir/pkgconfig
    [[ -f $pc/normvals.pc ]] || fail "no normvals.pc in $pc"
    local work
    work=$(mktemp -d)
    printf '#include <normvals.h>\n#include <stdio.h>\nint main(void) { printf("%%s %%d\\n", nv_version(), nv_dataset_count() > 0); return nv_abi_version() != NV_ABI_VERSION; }\n' >"$work/use.c"
    # The .pc file names /usr: its directories are found under the stage.
    cc -std=c11 -Wall -Werror "$work/use.c" -I"$root/usr/include" -L"$root/usr/$libdir" -lnormvals \
        -o "$work/use" || fail "a C program does not build against the staged library"
    local out
    out=$(LD_LIBRARY_PATH=$root/usr/$libdir "$work/use") || fail "the C program against the library failed"
    rm -rf "$work"
    [[ $out == "$version 1" ]] || fail "the library says \"$out\", not \"$version 1\""
    grep -qx "Version: $version" "$pc/normvals.pc" || fail "normvals.pc does not give version $version"
    echo "ok: a C program builds and runs against the staged libnormvals $version"
}

# compare_lists WHAT EXPECTED ACTUAL: both newline-separated; order does not matter.
compare_lists() {
    local diff
    if ! diff=$(diff <(sort <<<"$2") <(sort <<<"$3")); then
        fail "$1 differ from what is expected (< expected, > found):"$'\n'"$diff"
    fi
}

# The typical case: only the Haycock table of S.B.Capps et al. applies to this man.
check_typical_eval() {
    local exe=$1 out
    out=$("$exe" eval --parameter aortic-valve --years 45 --sex M --height 175 --weight 80 \
        --value 20 --format json) || fail "$exe eval exited with $?"
    [[ $out == *'"database":"S.B.Capps et al., 2000"'* && $out == *'"m":22.6,"sd":1.7'* ]] ||
        fail "$exe eval did not print the expected row: $out"
    echo "ok: $exe eval prints S.B.Capps et al., 2000, 22.6 ± 1.7"
    out=$("$exe" --version)
    [[ ${out%%$'\n'*} == "normvals $version" && $out == *$'\n'"data version "* ]] ||
        fail "$exe --version prints \"$out\", not normvals $version and the data version"
}

case $check in
metadata)
    need desktop-file-validate appstreamcli
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    echo "ok: desktop-file-validate $desktop"
    appstreamcli validate --no-net --explain "$metainfo" ||
        fail "appstreamcli validate rejects $metainfo"
    echo "ok: appstreamcli validate --no-net $metainfo"

    # One id everywhere: the desktop file's name and icon, the metainfo id and launchable,
    # the icon's file name; the launcher starts the binary that the metainfo provides.
    [[ -f $icon ]] || fail "no icon $icon"
    grep -qx "Icon=$app_id" "$desktop" || fail "$desktop does not use the icon $app_id"
    grep -qx "Exec=normvals-gui" "$desktop" || fail "$desktop does not start normvals-gui"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "$metainfo has not the id $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "$metainfo does not launch $app_id.desktop"
    for binary in normvals normvals-gui; do
        grep -q "<binary>$binary</binary>" "$metainfo" || fail "$metainfo does not provide $binary"
    done
    # The newest release (listed first) is the version being built.
    newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
    [[ $newest == "$version" ]] ||
        fail "the newest release in $metainfo is \"$newest\", the project is $version"
    echo "ok: $app_id names the desktop file, icon and metainfo; release $version listed"
    ;;

man)
    need groff man
    page=$pkg/normvals.1
    warnings=$(groff -man -t -ww -z -Tutf8 "$page" 2>&1) || fail "groff failed: $warnings"
    [[ -z $warnings ]] || fail "groff warns about $page:"$'\n'"$warnings"
    [[ -f $man_gz ]] || fail "$man_gz was not built"
    zcmp -s "$man_gz" "$page" || fail "$man_gz is not a copy of $page"
    warnings=$(MANWIDTH=80 man --warnings -l "$man_gz" 2>&1 >/dev/null) || fail "man -l failed"
    [[ -z $warnings ]] || fail "man -l warns about $man_gz:"$'\n'"$warnings"
    echo "ok: $page renders without warnings"

    # The parameters' index range is the program's.
    range=$("$normvals" eval --help | grep -oE 'index 0 to [0-9]+' | head -n1)
    [[ -n $range ]] || fail "normvals eval --help states no parameter index range"
    grep -qF "$range " "$page" || fail "$page does not state the parameter range \"$range\""
    echo "ok: $page states the parameter range as the program does ($range)"

    # Every option a command's --help lists is documented in that command's part of the man
    # page, and the man page documents no option the command lacks. A command the program
    # does not know (yet) is skipped.
    for command in eval catalogue batch chart; do
        if ! help=$("$normvals" "$command" --help 2>/dev/null); then
            echo "skipped: normvals has no $command command"
            continue
        fi
        from_help=$(sed -n '/^Options:/,/^$/p' <<<"$help" |
            grep -oE '^ +-[a-zA-Z0-9-]+(, --[a-z][a-z0-9-]*)?' | tr -d ' ' | tr ',' '\n' |
            grep -vxE -- '-h|--help|--help-all' || true)
        part=$(sed -n "/^\\.SS $command\$/,/^\\.S[SH] /p" "$page")
        [[ -n $part ]] || fail "$page has no \".SS $command\" part"
        # A short option stands after a blank or a bracket, not inside a long one
        # ("\-\-at\-z" holds no "\-z").
        from_man=$( (grep -oE '\\-\\-[a-z][a-z0-9\\-]*[a-z0-9]' <<<"$part" || true
            grep -oE '(^|[^-a-zA-Z0-9])\\-[a-zA-Z]([^a-zA-Z-]|$)' <<<"$part" |
                grep -oE '\\-[a-zA-Z]' || true) | tr -d '\\' | sort -u)
        compare_lists "options of normvals $command (< --help, > man page)" "$from_help" "$from_man"
        echo "ok: the man page documents every option of normvals $command:" $from_help
    done
    ;;

stage)
    [[ -n $stage && $stage != / ]] || fail "--stage is required"
    rm -rf "$stage"
    DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null ||
        fail "cmake --install into $stage failed"
    found=$(cd "$stage" && find . -type f -printf '%P\n')
    compare_lists "files installed into $stage" "$(expected_files)" "$found"
    echo "ok: cmake --install (DESTDIR=$stage) installs:"
    sed 's/^/    \//' <<<"$found"
    check_typical_eval "$stage/usr/bin/normvals"
    check_library "$stage"
    if [[ $gui == 1 ]]; then
        cmp -s "$stage/usr/share/icons/hicolor/scalable/apps/$app_id.svg" "$icon" ||
            fail "the installed icon is not $icon"
    fi
    ;;

deb)
    need cpack dpkg-deb dpkg-shlibdeps file
    [[ -n $scratch && $scratch != / ]] || fail "--scratch is required"
    arch=$(dpkg --print-architecture)
    deb=$build/normvals_${version}_$arch.deb
    rm -f "$build"/normvals_*.deb
    (cd "$build" && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed"
    [[ -f $deb ]] || fail "cpack did not write $deb"
    echo "ok: cpack -G DEB wrote $deb"
    dpkg-deb --info "$deb"
    for field in Package Version Architecture; do
        value=$(dpkg-deb --field "$deb" "$field")
        case $field in
        Package) want=normvals ;;
        Version) want=$version ;;
        Architecture) want=$arch ;;
        esac
        [[ $value == "$want" ]] || fail "$field is \"$value\", not \"$want\""
    done
    # dpkg-shlibdeps found the libraries the binaries link.
    depends=$(dpkg-deb --field "$deb" Depends)
    wanted=(libc6 libstdc++6 libqt6core6)
    [[ $gui == 1 ]] && wanted+=(libqt6widgets6 libqt6svg6)
    for lib in "${wanted[@]}"; do
        [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
            fail "Depends lacks $lib: $depends"
    done
    echo "ok: Depends holds ${wanted[*]}"

    dpkg-deb --contents "$deb"
    found=$(dpkg-deb --contents "$deb" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }')
    compare_lists "files of $deb" "$(expected_files)" "$found"
    rm -rf "$scratch"
    dpkg-deb -x "$deb" "$scratch"
    binaries=(normvals)
    [[ $gui == 1 ]] && binaries+=(normvals-gui)
    for binary in "${binaries[@]}"; do
        kind=$(file -b "$scratch/usr/bin/$binary")
        [[ $kind == ELF*executable* && $kind == *", stripped"* ]] ||
            fail "/usr/bin/$binary in the package is not a stripped executable: $kind"
    done
    check_typical_eval "$scratch/usr/bin/normvals"
    check_library "$scratch"
    echo "ok: $deb holds $(wc -l <<<"$found") files as expected, binaries stripped"
    ;;

*)
    fail "unknown check \"$check\" (metadata, man, stage or deb)"
    ;;
esac
