# Read by CPack before it packs: every time stamp in the packages becomes SOURCE_DATE_EPOCH, so
# that packing the same build twice gives the same bytes. A SOURCE_DATE_EPOCH set by the caller
# wins; otherwise it is the time of the last commit, read when packing so that it follows new
# commits without a new configure. Outside a git checkout (an unpacked source archive), the time
# of the top CMakeLists.txt stands in, since unpacking keeps it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  # The checkout may belong to another user than the one packing, whom git would refuse.
  execute_process(
    COMMAND git -c "safe.directory=${CPACK_KIV_SOURCE_DIR}" -C "${CPACK_KIV_SOURCE_DIR}"
      log -1 --format=%ct
    OUTPUT_VARIABLE kiv_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE kiv_git_status ERROR_QUIET)
  if(NOT kiv_git_status EQUAL 0 OR NOT kiv_epoch MATCHES "^[0-9]+$")
    file(TIMESTAMP "${CPACK_KIV_SOURCE_DIR}/CMakeLists.txt" kiv_epoch "%s" UTC)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${kiv_epoch}")
endif()
