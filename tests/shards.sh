# shellcheck shell=bash
# The cases of a test script that CTest runs in shards side by side
# (planner_sharded_test in tests/CMakeLists.txt), by the variables that
# GoogleTest's programs read: GTEST_TOTAL_SHARDS shards, this one numbered
# GTEST_SHARD_INDEX from 0. Cases are dealt out in turn, so a case added
# still runs in one of them. Without the variables every case runs.
shard_cases=0

# in_this_shard: whether the script's next case is one of this shard's.
in_this_shard() {
  shard_cases=$((shard_cases + 1))
  [ $(((shard_cases - 1) % ${GTEST_TOTAL_SHARDS:-1})) -eq "${GTEST_SHARD_INDEX:-0}" ]
}
