# The release driver: `cmake --workflow --preset release` configures this in
# place of the project. Its dist target builds both targets twice and checks
# the twins match (scripts/release.sh); its tests check what is in dist/.
set(dist ${PROJECT_SOURCE_DIR}/dist)
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH}
    bash ${PROJECT_SOURCE_DIR}/scripts/release.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/twins ${dist} ${PROJECT_VERSION}
  USES_TERMINAL VERBATIM)

enable_testing()
add_test(NAME release.artefacts
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/check-artefacts.sh ${dist} ${PROJECT_VERSION} ${SOURCE_DATE_EPOCH} ${PROJECT_SOURCE_DIR})
