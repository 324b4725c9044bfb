#!/usr/bin/env bash
# The Debian package as a user gets it: built from an existing build by scripts/package, checked
# by lintian, unpacked with dpkg-deb into a temporary root, its files and desktop entry checked,
# and both programs started from it with the program folder read-only and a temporary HOME, as
# an installed program runs: the library must then be created in the user's data folder.
#
# Usage: tests/package/test_package.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
gui_pid=""
cleanup() {
    if [ -n "$gui_pid" ]; then kill "$gui_pid" 2>/dev/null || true; fi
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    "$@" || fail "$what"
}

# --- The package ---------------------------------------------------------------------------
"$top/scripts/package" --build-dir "$build_dir" --output "$work" --no-lintian >/dev/null
deb=$(ls "$work"/velmora_*.deb)
# Errors and warnings both fail here, so that none creeps in unnoticed.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>/dev/null ||
    fail "lintian reports errors or warnings on $(basename "$deb")"

check "the package is named velmora" test "$(dpkg-deb -f "$deb" Package)" = velmora
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libsqlite3-0 libhpdf libpugixml libpolyclipping; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library (dpkg-shlibdeps): $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
expected_files="./usr/bin/velmora
./usr/bin/velmora-cli
./usr/share/applications/velmora.desktop
./usr/share/doc/velmora/changelog.gz
./usr/share/doc/velmora/copyright
./usr/share/icons/hicolor/128x128/apps/velmora.png
./usr/share/icons/hicolor/256x256/apps/velmora.png
./usr/share/icons/hicolor/48x48/apps/velmora.png
./usr/share/icons/hicolor/scalable/apps/velmora.svg
./usr/share/man/man1/velmora-cli.1.gz
./usr/share/man/man1/velmora.1.gz
./usr/share/metainfo/org.velmora.Velmora.metainfo.xml"
files=$(cd "$root" && find . -type f | LC_ALL=C sort)
[ "$files" = "$(echo "$expected_files" | LC_ALL=C sort)" ] || fail "the package holds:
$files"

for program in velmora velmora-cli; do
    check "$program is executable" test -x "$root/usr/bin/$program"
    if readelf -S "$root/usr/bin/$program" | grep -qE '\.symtab|\.debug_'; then
        fail "$program is not stripped"
    fi
done
for size in 48 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/velmora.png"
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
done

desktop="$root/usr/share/applications/velmora.desktop"
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
for key in 'Name=' 'Name\[pl\]=' 'Comment=' 'Comment\[pl\]=' 'Exec=velmora$' 'Icon=velmora$' \
    'Categories=.*Graphics;.*Engineering;'; do
    grep -q "^$key" "$desktop" || fail "the desktop entry has no line $key"
done
check "appstreamcli accepts the metainfo" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.velmora.Velmora.metainfo.xml" >/dev/null

# Every option of every velmora-cli command is in its manual page (as groff writes "-": "\-").
manual=$(zcat "$root/usr/share/man/man1/velmora-cli.1.gz")
cli="$build_dir/velmora-cli"
commands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[ -n "$commands" ] || fail "velmora-cli --help lists no commands"
for command in "" $commands; do
    [ -z "$command" ] || [[ "$manual" == *"${command//-/\\-}"* ]] || fail "the manual page lacks the command $command"
    for option in $("$cli" $command --help | grep -oE '(^|[ ,])--[a-z][a-z-]*' | tr -d ' ,' | sort -u); do
        escaped=${option//-/\\-}
        [[ "$manual" == *"$escaped"* ]] || fail "the manual page lacks ${command:-velmora-cli}'s $option"
    done
done

# --- Installed: the program folder read-only, a temporary HOME ------------------------------
chmod -R a-w "$root/usr"
chmod 755 "$work"
file_in_the_way="$work/a-file"
echo x >"$file_in_the_way"
for home in home-cli home-xdg home-gui; do
    mkdir "$work/$home"
done
# Root writes into any folder: the programs then run as an ordinary user, as they would be.
as_user() {
    if [ "$(id -u)" = 0 ]; then
        chown -R nobody "$work"/home-*
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
    else
        "$@"
    fi
}
run_cli() { # run_cli HOME XDG_DATA_HOME ARGS... (an empty value leaves the variable unset)
    local home=$1 xdg=$2
    shift 2
    local environment=(PATH=/usr/bin:/bin LC_ALL=C.UTF-8)
    [ -z "$home" ] || environment+=("HOME=$home")
    [ -z "$xdg" ] || environment+=("XDG_DATA_HOME=$xdg")
    as_user env -i "${environment[@]}" "$root/usr/bin/velmora-cli" "$@"
}

version=$(run_cli "$work/home-cli" "" --version)
[[ "$version" == "Velmora v1."???????? ]] || fail "velmora-cli --version printed: $version"
run_cli "$work/home-cli" "" list >/dev/null || fail "velmora-cli list failed in an installed layout"
data="$work/home-cli/.local/share/velmora"
check "velmora-cli creates its library in ~/.local/share/velmora" test -f "$data/database.sqlite"
check "the data folder is the user's alone" test "$(stat -c %a "$data")" = 700

run_cli "$work/home-cli" "$work/home-xdg/data" list >/dev/null || fail "velmora-cli list failed with XDG_DATA_HOME"
check "XDG_DATA_HOME chooses the data folder" test -f "$work/home-xdg/data/velmora/database.sqlite"

# Bad input: one line naming the place, status 1, nothing written.
set +e
message=$(run_cli "$work/home-cli" "$file_in_the_way" list 2>&1 >/dev/null)
status=$?
no_home=$(run_cli "" "" list 2>&1 >/dev/null)
no_home_status=$?
set -e
[ "$status" = 1 ] && [ "$(echo "$message" | wc -l)" = 1 ] && [[ "$message" == *"$file_in_the_way"* ]] ||
    fail "XDG_DATA_HOME on a file: status $status, message: $message"
[ "$no_home_status" = 1 ] && [ "$(echo "$no_home" | wc -l)" = 1 ] && [[ "$no_home" == *HOME* ]] ||
    fail "no HOME: status $no_home_status, message: $no_home"
check "the file in the way is left alone" test "$(cat "$file_in_the_way")" = x

# The window on the offscreen platform: it runs until closed, so the test waits (at most a
# minute) for its library to appear, then ends it.
# Started directly (not through the as_user function), so that $! is the program itself and
# killing it leaves nothing behind; the timeout ends it even if this script is killed first.
user_prefix=()
if [ "$(id -u)" = 0 ]; then
    chown -R nobody "$work"/home-*
    user_prefix=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${user_prefix[@]}" timeout 120 env -i PATH=/usr/bin:/bin HOME="$work/home-gui" QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/velmora" >"$work/gui.log" 2>&1 &
gui_pid=$!
gui_library="$work/home-gui/.local/share/velmora/database.sqlite"
for _ in $(seq 600); do
    [ -f "$gui_library" ] && break
    kill -0 "$gui_pid" 2>/dev/null || fail "velmora ended at start-up: $(cat "$work/gui.log")"
    sleep 0.1
done
check "velmora creates its library in ~/.local/share/velmora" test -f "$gui_library"
kill "$gui_pid"
wait "$gui_pid" 2>/dev/null || true
gui_pid=""

leftovers=$(cd "$root" && find . -type f | LC_ALL=C sort)
[ "$leftovers" = "$files" ] || fail "the programs wrote into their own folder"
echo "package test passed: $(basename "$deb")"
