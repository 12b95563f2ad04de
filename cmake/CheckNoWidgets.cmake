# cmake -DPROGRAM=<file> -P CheckNoWidgets.cmake
# Fails unless the program needs Qt's core library at run time and not its widget library.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
if(NOT dynamic MATCHES "libQt5Core")
  message(FATAL_ERROR "${PROGRAM} does not need libQt5Core: the check reads nothing")
endif()
if(dynamic MATCHES "libQt5Widgets")
  message(FATAL_ERROR "${PROGRAM} links Qt5::Widgets")
endif()
message(STATUS "${PROGRAM} needs Qt5Core, not Qt5Widgets")
