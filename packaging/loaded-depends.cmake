# Read by cpack, as the package is made: the Depends entries for the
# libraries the tools load themselves come from the packages that hold them
# on the machine that packs, not from the one that configured the build.
if(CPACK_GENERATOR STREQUAL "DEB")
  execute_process(COMMAND sh ${CPACK_LOADED_DEPENDS_SCRIPT} ${CPACK_LOADED_LIBRARIES}
    OUTPUT_VARIABLE loaded_depends OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE loaded_result)
  if(NOT loaded_result EQUAL 0)
    # Without them the box shows on no display: no package rather than that.
    message(FATAL_ERROR "No Depends for the libraries the box loads: ${CPACK_LOADED_LIBRARIES}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${loaded_depends}")
  execute_process(COMMAND sh ${CPACK_LOADED_DEPENDS_SCRIPT} ${CPACK_LOADED_RECOMMENDED}
    OUTPUT_VARIABLE loaded_recommends OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE recommends_result)
  if(recommends_result EQUAL 0)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${loaded_recommends}")
  endif()
endif()
