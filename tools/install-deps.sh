#!/usr/bin/env bash
# Installs the Debian packages that a job needs, when they are missing.
# Needs root (or sudo) only when something is missing.
#
#   tools/install-deps.sh demo   the Linux plug-in and Pd, for make demo
#   tools/install-deps.sh test   everything that make test, make bench and
#                                make package use, for every preset (the
#                                default)
set -euo pipefail

group=${1:-test}

demo=(
  cmake make g++
  puredata-core puredata-dev
)

test=(
  "${demo[@]}"
  pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev libfmt-dev
  libmpfr-dev libgmp-dev
  clang-14 libclang-rt-14-dev
  # Linux arm64 and armv7 (hard float): cross compilers, and the C library
  # and C++ runtime of each architecture that qemu-user runs the test
  # programs against.
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user
  libc6:arm64 libc6:armhf libstdc++6:arm64 libstdc++6:armhf libgcc-s1:arm64 libgcc-s1:armhf
  # The libraries of Debian's own arm64 and armhf Pd, which the tests fetch
  # with apt-get download, unpack into build/ and run under qemu-user.
  libasound2:arm64 libjack-jackd2-0:arm64 libportaudio2:arm64
  libasound2:armhf libjack-jackd2-0:armhf libportaudio2:armhf
  # Windows i686 and x86-64: MinGW-w64, and Wine of both widths.
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64
  zip unzip
)

case $group in
  demo) packages=("${demo[@]}") ;;
  test) packages=("${test[@]}") ;;
  *) echo "usage: $0 [demo|test]" >&2; exit 2 ;;
esac

# Packages of another architecture (name:arch) need that architecture.
architectures=()
for p in "${packages[@]}"; do
  [[ $p == *:* ]] && architectures+=("${p##*:}")
done

# Packages that the tests fetch without installing them: apt must know them,
# which takes fresh package lists of their architecture.
fetched=()
if [ "$group" = test ]; then
  fetched=(puredata-core:arm64 puredata-core:armhf)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
unknown=()
for p in "${fetched[@]}"; do
  apt-cache show "$p" > /dev/null 2>&1 || unknown+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#unknown[@]} -eq 0 ] && exit 0

[ ${#missing[@]} -eq 0 ] || echo "numora: installing missing packages: ${missing[*]}"
[ ${#unknown[@]} -eq 0 ] || echo "numora: apt does not know ${unknown[*]}: updating its lists"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
  else
    echo "numora: these Debian packages are needed and this is not root:" >&2
    for a in $(printf '%s\n' "${architectures[@]}" | sort -u); do
      echo "  sudo dpkg --add-architecture $a" >&2
    done
    echo "  sudo apt-get update && sudo apt-get install ${missing[*]:-}" >&2
    exit 1
  fi
else
  as_root=()
fi

for a in $(printf '%s\n' "${architectures[@]}" | sort -u); do
  if ! dpkg --print-foreign-architectures | grep -qx "$a"; then
    "${as_root[@]}" dpkg --add-architecture "$a"
  fi
done
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
