# Writes OUT, the definition of buildCommit, from the source tree's commit
# (cmake -DSOURCE_DIR=... -DOUT=... -P buildcommit.cmake); the file is
# rewritten only when the commit changes, so that a build without a new
# commit compiles nothing again.
execute_process(COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR commit STREQUAL "")
  set(commit "unknown")
endif()
set(text "#include \"common/buildcommit.h\"\n\nconst char* const buildCommit = \"${commit}\";\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
