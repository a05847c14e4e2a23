#!/usr/bin/env bash
# The main job: a few telling conversions through numora-format.
set -euo pipefail
fmt=build/linux/tools/numora-format
show() { printf '  %-44s %s\n' "$*" "$("$fmt" "$@")"; }
echo "numora-format examples (arguments -> text)"
show --radix 10 3.14159265
show --radix 16 255.5
show --radix 2 --ebase 2 100
show --radix 10 --precision 40 1e30
show --radix 2 --ebase 2 bits:00000001
show --radix 64 4095
show --radix 36 --precision 8 0.1
show --radix 3 --ebase 3 --precision 1 4
show --style windows --radix 10 1e6
show --rounding upward --radix 10 --precision 3 0.3
show -- -inf
