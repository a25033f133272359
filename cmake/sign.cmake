# Authenticode signatures with osslsigncode, when a certificate and its key
# are given as cache variables or in the environment: both executables are
# signed right after the link. Without them nothing is signed, and a release
# stays byte for byte reproducible.
set(SIGN_CERT "$ENV{SIGN_CERT}" CACHE FILEPATH "PEM certificate (with its chain) that signs the executables; empty: no signing")
set(SIGN_KEY "$ENV{SIGN_KEY}" CACHE FILEPATH "PEM private key of SIGN_CERT")
set(SIGN_TIMESTAMP_URL "$ENV{SIGN_TIMESTAMP_URL}" CACHE STRING "RFC 3161 time-stamping service to countersign with; empty: none")
if(SIGN_CERT OR SIGN_KEY)
  if(NOT SIGN_CERT OR NOT SIGN_KEY)
    message(FATAL_ERROR "Signing needs both SIGN_CERT and SIGN_KEY")
  endif()
  find_program(OSSLSIGNCODE osslsigncode REQUIRED)
endif()

function(sign_tool name)
  if(NOT SIGN_CERT)
    return()
  endif()
  set(stamp)
  if(SIGN_TIMESTAMP_URL)
    set(stamp -ts ${SIGN_TIMESTAMP_URL})
  endif()
  # The signing time is the commit's, like the link time.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${OSSLSIGNCODE} sign -certs ${SIGN_CERT} -key ${SIGN_KEY} -h sha256
      -n "askyn and tellok" -time ${SOURCE_DATE_EPOCH} ${stamp}
      -in $<TARGET_FILE:${name}> -out $<TARGET_FILE:${name}>.signed
    COMMAND ${CMAKE_COMMAND} -E rename $<TARGET_FILE:${name}>.signed $<TARGET_FILE:${name}>
    VERBATIM)
endfunction()
