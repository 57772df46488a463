# shellcheck shell=bash
# The cases of a test script that CTest runs in shards side by side
# (planner_sharded_test in tests/CMakeLists.txt), by the variables that
# GoogleTest's programs read: GTEST_TOTAL_SHARDS shards, this one numbered
# GTEST_SHARD_INDEX from 0. Cases are dealt out in turn, so a case added
# still runs in one of them. Without the variables every case runs.
shard_cases=0
shard_ran=0

# in_this_shard: whether the script's next case is one of this shard's.
in_this_shard() {
  shard_cases=$((shard_cases + 1))
  [ $(((shard_cases - 1) % ${GTEST_TOTAL_SHARDS:-1})) -eq "${GTEST_SHARD_INDEX:-0}" ] || return 1
  shard_ran=$((shard_ran + 1))
}

# shard_ran_some: what the script calls at its end. Fails, saying so, when
# this shard ran none of the script's cases although there were enough of
# them to give every shard one: a shard that tests nothing must not pass.
shard_ran_some() {
  [ "$shard_ran" -eq 0 ] && [ "$shard_cases" -ge "${GTEST_TOTAL_SHARDS:-1}" ] || return 0
  echo "FAILED: shard $((${GTEST_SHARD_INDEX:-0} + 1)) of ${GTEST_TOTAL_SHARDS:-1} ran none of the script's $shard_cases cases"
  return 1
}
