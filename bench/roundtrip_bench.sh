#!/usr/bin/env bash
# The command round trip: from the settings window's panel-selected
# notification to the helper's status answer, beside a bare Qt D-Bus daemon
# that answers it with one signal. Each sits on a session bus of its own; the
# same asking program (the window's notification centre) makes a trip to one,
# then to the other, TRIPS times each, for RUNS rounds, and prints each
# round's median trips and the ratio helper / bare daemon (goal: at most 1.10).
# Usage: bench/roundtrip_bench.sh   (RUNS and TRIPS may be set)
set -euo pipefail
source "$(dirname "$0")/common.sh"
RUNS=${RUNS:-7}
TRIPS=${TRIPS:-3000}
source "$(dirname "$0")/roundtrip_common.sh"
bench_setup
roundtrip_setup

# One round first, not counted: caches and the daemons' first answers.
"$CLIENT" "$TRIPS" "$HELPER_BUS" "$REFERENCE_BUS" >/dev/null
helper_times=() reference_times=()
for _ in $(seq "$RUNS"); do
  round=$("$CLIENT" "$TRIPS" "$HELPER_BUS" "$REFERENCE_BUS")
  read -r helper reference <<<"$round"
  helper_times+=("$helper")
  reference_times+=("$reference")
done

# Microseconds, each round's median trip.
helper_us=$(printf '%s\n' "${helper_times[@]}" | median)
reference_us=$(printf '%s\n' "${reference_times[@]}" | median)
pairs=$(paste -d' ' <(printf '%s\n' "${helper_times[@]}") <(printf '%s\n' "${reference_times[@]}") |
  awk '{print $1 / $2}' | median)
echo "$RUNS rounds of $TRIPS trips to each, one to each in turn; each figure is a round's median trip"
printf '%-12s %8.1f us (rounds: %s)\n' "helper:" "$helper_us" "${helper_times[*]}"
printf '%-12s %8.1f us (rounds: %s)\n' "bare daemon:" "$reference_us" "${reference_times[*]}"
printf 'ratio helper / bare daemon: %.3f of the medians, %.3f pair by pair (goal: at most 1.10)\n' \
  "$(calc "$helper_us / $reference_us")" "$pairs"
