# add_tool(NAME): one of the two programs. On Windows a GUI-subsystem
# executable that needs no DLL beyond KERNEL32, USER32 and msvcrt; elsewhere
# the same sources on the host layer.
if(WIN32)
  include(sign)
endif()

function(add_tool name)
  if(WIN32)
    add_executable(${name} WIN32 main.cpp ${name}.rc)
    # ld's defaults claim Windows NT 4.0; the manifest says Windows 7 to 11.
    target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++ -s
      -Wl,--major-os-version=6,--minor-os-version=1,--major-subsystem-version=6,--minor-subsystem-version=1
      -Wl,--tsaware,--dynamicbase,--nxcompat)
    # ld stamps the link time into the header unless SOURCE_DATE_EPOCH says otherwise.
    set_property(TARGET ${name} PROPERTY CXX_LINKER_LAUNCHER
      ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/generated)
    set_source_files_properties(${name}.rc PROPERTIES
      OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/resources/tool.rc;${PROJECT_SOURCE_DIR}/resources/tools.manifest")
    target_link_libraries(${name} PRIVATE message_request)
    sign_tool(${name})
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE message_request host_win32 host_startup)
    # The C++ runtime is linked in, as on Windows: mapping libstdc++ was a
    # megabyte of every box's resident memory for the little of it the host
    # layer uses. The sanitizers bring their own.
    if(NOT SANITIZE)
      target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
    # Bound at start (BIND_NOW), not at each function's first call: once the
    # display's connecting thread may be inside dlopen, no call of ours must
    # go through the loader's resolver, which can wait on that loader's lock.
    target_link_options(${name} PRIVATE -Wl,-z,now)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()
