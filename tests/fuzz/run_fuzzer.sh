#!/bin/sh
# run_fuzzer.sh SECONDS FUZZER WORK_CORPUS SEED_CORPUS [libFuzzer flags...]
# Runs one fuzz target for $QUORVEL_FUZZ_SECONDS (else SECONDS) seconds:
# new inputs land in WORK_CORPUS, the seeds are only read.
set -eu
seconds=${QUORVEL_FUZZ_SECONDS:-$1}
fuzzer=$2
work=$3
seeds=$4
shift 4
exec "$fuzzer" -max_total_time="$seconds" "$@" "$work" "$seeds"
