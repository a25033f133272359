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
# The same checks where the tools' output would be translated and the local
# day is another one (UTC+14).
add_test(NAME release.artefacts.elsewhere
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/in-locale.sh ru_RU.UTF-8 Pacific/Kiritimati
    bash ${PROJECT_SOURCE_DIR}/tests/release/check-artefacts.sh ${dist} ${PROJECT_VERSION} ${SOURCE_DATE_EPOCH} ${PROJECT_SOURCE_DIR})
# The checks themselves: they must fail on a package that lacks a dependency.
add_test(NAME release.depends-caught
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/depends-caught.sh ${dist} ${PROJECT_VERSION} ${SOURCE_DATE_EPOCH} ${PROJECT_SOURCE_DIR})
