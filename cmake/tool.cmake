# add_tool(NAME): one of the two programs. On Windows a GUI-subsystem
# executable that needs no DLL beyond KERNEL32, USER32 and msvcrt; elsewhere
# the same sources on the host layer.
function(add_tool name)
  if(WIN32)
    add_executable(${name} WIN32 main.cpp ${name}.rc)
    target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++ -s)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/generated)
    set_source_files_properties(${name}.rc PROPERTIES
      OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/resources/tool.rc;${PROJECT_SOURCE_DIR}/resources/tools.manifest")
    target_link_libraries(${name} PRIVATE message_request)
  else()
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE message_request host_win32 host_startup)
    install(TARGETS ${name} RUNTIME DESTINATION bin)
  endif()
endfunction()
