# Two builds of one commit must give the same bytes, wherever and whenever
# they run. The one time a build may record is the commit's:
# SOURCE_DATE_EPOCH from the environment, else the last commit's time.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT SOURCE_DATE_EPOCH)
    message(FATAL_ERROR "Not a git checkout: set SOURCE_DATE_EPOCH to the release's time")
  endif()
endif()
if(NOT SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${SOURCE_DATE_EPOCH}'")
endif()

# string(TIMESTAMP) and CPack's archives take it from here.
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})

# Neither the source nor the build folder may end up in a binary (__FILE__,
# debug information).
add_compile_options(
  $<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
  $<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)
