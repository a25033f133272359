# Read by cpack, as the package is made: the entries for what the tools load
# or use themselves come from the packages that hold them on the machine that
# packs, not from the one that configured the build.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(field Depends Recommends Suggests)
    execute_process(COMMAND sh ${CPACK_LOADED_DEPENDS_SCRIPT} ${field} ${CPACK_LOADED_LIBRARIES}
      OUTPUT_VARIABLE entries OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      # Without the libraries the box shows on no display: no package rather than that.
      message(FATAL_ERROR "No ${field} for what the box loads: ${CPACK_LOADED_LIBRARIES}")
    endif()
    string(TOUPPER ${field} upper)
    set(CPACK_DEBIAN_PACKAGE_${upper} "${entries}")
  endforeach()
endif()
