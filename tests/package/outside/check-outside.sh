#!/usr/bin/env bash
# Installs the formatter's dev component into a fresh prefix, and builds
# and runs two programs outside numora against it, each twice: through the
# CMake package (find_package(numora), numora::formatter) and through
# pkg-config (numora-formatter.pc and the compiler alone, which must ask for
# C++20 itself). The programs are program/ (the C-style entries, compiled
# with exceptions) and README's example of numora.hpp, taken from README as
# it stands there (its main.cpp and CMakeLists.txt blocks). Also checks what
# the component installs: the headers that numora.hpp and convert.h need
# and nothing else, each the same as its source; and that a plain install
# leaves it out.
#
# usage: check-outside.sh CMAKE BUILD_DIR SOURCE_DIR WORK_DIR CXX PKG_CONFIG COMPILE_OPTIONS
# COMPILE_OPTIONS are the archive's own compile options (a CMake list),
# none of which may reach the outside program.
set -u
if [ $# -ne 7 ]; then
    echo "usage: $0 CMAKE BUILD_DIR SOURCE_DIR WORK_DIR CXX PKG_CONFIG COMPILE_OPTIONS" >&2
    exit 2
fi
cmake=$1 build=$2 source=$3 work=$4 cxx=$5 pkg_config=$6 options=$7
here=$(cd "$(dirname "$0")" && pwd)
version=$(head -n 1 "$source/VERSION")
expected=$(printf '%s\n' ff.8 3.14 'bad template %.2q')
expected_example=$(printf '%s\n' ff.8 value_too_large 1.001e-01 '255.5 xyz')
status=0
fail() { echo "FAIL: $*"; status=1; }

rm -rf "$work" && mkdir -p "$work" || exit 1
# Absolute, for the outside build, which runs in folders of its own.
work=$(cd "$work" && pwd) && build=$(cd "$build" && pwd) && source=$(cd "$source" && pwd) || exit 1
prefix="$work/prefix"
"$cmake" --install "$build" --component dev --prefix "$prefix" > "$work/install.log" 2>&1 || {
    cat "$work/install.log"; echo "FAIL: cmake --install --component dev"; exit 1; }

# What the component installs, and only that.
found=$(cd "$prefix" && find . -type f ! -path './include/*' | LC_ALL=C sort | tr '\n' ' ')
want="./lib/cmake/numora/numora-config-version.cmake ./lib/cmake/numora/numora-config.cmake \
./lib/libnumora-formatter.a ./lib/pkgconfig/numora-formatter.pc "
[ "$found" = "$want" ] || fail "the prefix holds '$found' besides include/, not '$want'"

# The installed headers are exactly the ones that the installed numora.hpp
# and convert.h include, directly or not, and each is its source's copy.
include="$prefix/include/numora"
installed=$(cd "$include" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
needed=
for entry in numora.hpp convert.h; do
    deps=$(cd "$include" && "$cxx" -std=c++20 -x c++ -w -MM -MT headers "$entry") || {
        fail "the installed $entry does not compile alone"; deps=; }
    needed="$needed ${deps#headers:}"
done
# shellcheck disable=SC2086 # make's list of words, "\" at each line's end
needed=$(printf '%s\n' $needed | grep -vx '\\' | LC_ALL=C sort -u | tr '\n' ' ')
[ -n "$installed" ] && [ "$installed" = "$needed" ] \
    || fail "include/numora holds '$installed', numora.hpp and convert.h need '$needed'"
for h in $installed; do
    cmp -s "$include/$h" "$source/src/$h" || fail "include/numora/$h differs from src/$h"
done

# The plug-in's compile options stay in the archive.
leaks() {
    local what=$1 flags=$2 o
    local IFS=';'
    for o in $options; do
        case " $flags " in *" $o "*) fail "$what passes the archive's $o" ;; esac
    done
}

# Through the CMake package, with the build's own compiler.
"$cmake" -S "$here/program" -B "$work/cmake" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$prefix" -DNUMORA_VERSION="$version" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > "$work/cmake.log" 2>&1 \
    && "$cmake" --build "$work/cmake" >> "$work/cmake.log" 2>&1 || {
    cat "$work/cmake.log"; fail "the program does not build with find_package(numora)"; }
grep -qxF -- "-- numora $version from $prefix/lib/cmake/numora" "$work/cmake.log" \
    || fail "find_package(numora) did not take version $version from $prefix"
if [ -f "$work/cmake/compile_commands.json" ]; then
    leaks "numora::formatter" "$(tr -d '",' < "$work/cmake/compile_commands.json" | tr '\n' ' ')"
fi
out=$("$work/cmake/outside" 2>&1)
[ "$out" = "$expected" ] || fail "with find_package(numora) the program wrote '$out', not '$expected'"

# README's example: the fenced block after each "<!-- example: FILE -->".
example="$work/example"
mkdir -p "$example"
for f in main.cpp CMakeLists.txt; do
    awk -v marker="<!-- example: $f -->" '
        $0 == marker { found = 1; next }
        found == 1 && /^```/ { found = 2; next }
        found == 2 && /^```/ { exit }
        found == 2 { print }' "$source/README.md" > "$example/$f"
    [ -s "$example/$f" ] || fail "README has no example $f"
done
"$cmake" -S "$example" -B "$work/example-cmake" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$prefix" > "$work/example-cmake.log" 2>&1 \
    && "$cmake" --build "$work/example-cmake" >> "$work/example-cmake.log" 2>&1 || {
    cat "$work/example-cmake.log"; fail "README's example does not build with find_package(numora)"; }
out=$("$work/example-cmake/example" 2>&1)
[ "$out" = "$expected_example" ] \
    || fail "with find_package(numora) README's example wrote '$out', not '$expected_example'"

# Through pkg-config, which sees this prefix alone.
mkdir -p "$work/pkg-config"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=
got=$("$pkg_config" --modversion numora-formatter 2>&1)
[ "$got" = "$version" ] || fail "pkg-config gives version '$got', not $version"
if ! cflags=$("$pkg_config" --cflags numora-formatter) \
    || ! libs=$("$pkg_config" --libs numora-formatter); then
    fail "pkg-config knows no numora-formatter"; cflags='' libs=''
fi
leaks "pkg-config" "$cflags"
case " $cflags " in *" -std=c++20 "*) ;; *) fail "pkg-config's flags '$cflags' ask for no C++20" ;; esac
# With no -std of their own: the flags give C++20, which convert.h needs.
# shellcheck disable=SC2086 # the flags are words
"$cxx" -o "$work/pkg-config/outside" "$here/program/main.cpp" $cflags $libs \
    > "$work/pkg-config.log" 2>&1 || {
    cat "$work/pkg-config.log"; fail "the program does not build with pkg-config"; }
out=$("$work/pkg-config/outside" 2>&1)
[ "$out" = "$expected" ] || fail "with pkg-config the program wrote '$out', not '$expected'"
# shellcheck disable=SC2086 # the flags are words
"$cxx" -o "$work/pkg-config/example" "$example/main.cpp" $cflags $libs \
    > "$work/pkg-config-example.log" 2>&1 || {
    cat "$work/pkg-config-example.log"; fail "README's example does not build with pkg-config"; }
out=$("$work/pkg-config/example" 2>&1)
[ "$out" = "$expected_example" ] \
    || fail "with pkg-config README's example wrote '$out', not '$expected_example'"

# A plain install is the Pd folder alone.
"$cmake" --install "$build" --prefix "$work/plain" > "$work/plain.log" 2>&1 || {
    cat "$work/plain.log"; fail "plain cmake --install"; }
for d in include lib; do
    [ ! -e "$work/plain/$d" ] || fail "a plain install writes $d/"
done

[ $status -eq 0 ] && echo "ok: $prefix builds the outside program and README's example with find_package and pkg-config"
exit $status
