# Runs sheet_snapshot on one golden build file and compares what it prints
# and what it saves with the expected files.
#   -DTOOL=... -DINPUT=... -DEXPECT_STATUS=0|1 [-DSNAPSHOT=...] [-DRESAVED=...] -DWORK=...
set(saved "${WORK}/resaved.txt")
file(REMOVE "${saved}")
execute_process(COMMAND "${TOOL}" "${INPUT}" "${saved}"
  OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status STREQUAL EXPECT_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_STATUS}")
endif()
if(DEFINED SNAPSHOT)
  file(WRITE "${WORK}/printed.snapshot" "${printed}")
  execute_process(COMMAND diff -u "${SNAPSHOT}" "${WORK}/printed.snapshot" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "the snapshot differs from ${SNAPSHOT}")
  endif()
elseif(NOT printed STREQUAL "")
  message(FATAL_ERROR "a refused file printed a snapshot")
endif()
if(DEFINED RESAVED)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${RESAVED}" "${saved}"
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "the saved file differs from ${RESAVED}")
  endif()
elseif(EXISTS "${saved}")
  message(FATAL_ERROR "a refused file was saved")
endif()
