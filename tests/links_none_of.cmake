# cmake -DREADELF=... -DBINARY=... -DFORBIDDEN=<regex> -DWHAT=<words> -P links_none_of.cmake
# Fails when the binary asks the dynamic linker at start-up for a library whose file name
# matches FORBIDDEN (the part after "lib").
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -d ${BINARY} failed (${rc})")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "no NEEDED entries read from ${BINARY}:\n${dynamic}")
endif()
foreach(entry ${needed})
  if(entry MATCHES "\\[lib(${FORBIDDEN})[A-Za-z0-9_.+-]*\\.so")
    message(FATAL_ERROR "${BINARY} links ${WHAT} at start-up: ${entry}")
  endif()
endforeach()
list(LENGTH needed count)
message(STATUS "${count} libraries needed, none of ${WHAT}")
