# The release driver: `cmake --workflow --preset release` configures this in
# place of the project. Its dist target builds both targets twice and checks
# the twins match (scripts/release.sh); its tests check what is in dist/.
set(dist ${PROJECT_SOURCE_DIR}/dist)
set(RELEASE_GPG_KEY "$ENV{RELEASE_GPG_KEY}" CACHE STRING "gpg key (id or fingerprint) that signs dist/SHA256SUMS into SHA256SUMS.asc; empty: unsigned")
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH} RELEASE_GPG_KEY=${RELEASE_GPG_KEY}
    bash ${PROJECT_SOURCE_DIR}/scripts/release.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/twins ${dist} ${PROJECT_VERSION}
  USES_TERMINAL VERBATIM)

enable_testing()
# The checks leave nothing in the temporary folder they are given.
add_test(NAME release.artefacts
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/leaves-nothing.sh
    bash ${PROJECT_SOURCE_DIR}/tests/release/check-artefacts.sh ${dist} ${PROJECT_VERSION} ${SOURCE_DATE_EPOCH} ${PROJECT_SOURCE_DIR})
# The same checks where the tools' output would be translated and the local
# day is another one (UTC+14).
add_test(NAME release.artefacts.elsewhere
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/in-locale.sh ru_RU.UTF-8 Pacific/Kiritimati
    bash ${PROJECT_SOURCE_DIR}/tests/release/check-artefacts.sh ${dist} ${PROJECT_VERSION} ${SOURCE_DATE_EPOCH} ${PROJECT_SOURCE_DIR})
# The checks themselves: they must fail on a package that lacks a dependency.
add_test(NAME release.depends-caught
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/depends-caught.sh ${dist} ${PROJECT_VERSION} ${SOURCE_DATE_EPOCH} ${PROJECT_SOURCE_DIR})
# Only a clean tree is released; an export of it without git releases too;
# the checksums are signed when a gpg key is given.
add_test(NAME release.dirty COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/dirty.sh ${PROJECT_SOURCE_DIR})
add_test(NAME release.exported COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/exported.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
add_test(NAME release.signed-sums COMMAND bash ${PROJECT_SOURCE_DIR}/tests/release/signed-sums.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(release.exported PROPERTIES TIMEOUT 900)
