# Two builds of one commit must give the same bytes, wherever and whenever
# they run. The one time a build may record is the commit's:
# SOURCE_DATE_EPOCH from the environment, else the commit's time that
# git archive wrote into cmake/commit-time (a tree exported from git, where
# there may be no git), else the last commit's time.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/commit-time exported_time LIMIT_COUNT 1)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(exported_time MATCHES "^[0-9]+$")
  set(SOURCE_DATE_EPOCH ${exported_time})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT SOURCE_DATE_EPOCH)
    message(FATAL_ERROR "Neither a git checkout nor a tree exported by git archive: set SOURCE_DATE_EPOCH to the release's time")
  endif()
endif()
if(NOT SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not '${SOURCE_DATE_EPOCH}'")
endif()

# string(TIMESTAMP) and CPack's archives take it from here.
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})

# Neither the source nor the build folder may end up in a binary (__FILE__,
# debug information): a source is named from the project's root, as
# host/win32/user32.cpp, and a generated file from the build folder's. Where
# two maps match, the longer prefix wins with clang and the later option with
# g++; both orders put the build folder, which lies inside the source folder,
# first.
add_compile_options(
  $<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
  $<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>)

# The debug information also records the folder the compiler ran in, and a
# debugger or a sanitizer puts it before every relative name. Make runs the
# compiler in the target's own build folder (build/linux/host/win32), which
# the maps above would leave as host/win32 and so name the file
# host/win32/host/win32/user32.cpp: that folder must become nothing. The
# targets are all known once the top folder has been read.
function(reproducible_compile_folders directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(folder ${target} BINARY_DIR)
      set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS
        $<$<COMPILE_LANGUAGE:CXX>:-fdebug-prefix-map=${folder}=>)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    reproducible_compile_folders(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL reproducible_compile_folders ${PROJECT_SOURCE_DIR})
