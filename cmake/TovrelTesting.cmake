# Adds every listed folder that holds a CMakeLists.txt, in the order given.
function(tovrel_add_present_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every direct subfolder that holds a CMakeLists.txt, sorted by name.
function(tovrel_add_all_subdirectories)
  file(GLOB entries RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT entries)
  foreach(entry ${entries})
    get_filename_component(dir ${entry} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# tovrel_add_qtest(<name> [CORE] [TIMEOUT <seconds>] SOURCES <files...> LIBS <targets...>
#                  [LABELS <labels...>] [ROWS <function:row...>])
# Builds one Qt Test executable and registers it with CTest. Every test runs offscreen and in a
# scratch working directory of its own (see tests/support/TestMain.h). A CORE test links no
# widgets and runs under a QCoreApplication. TIMEOUT bounds the whole executable (600 s unless
# given). With ROWS each listed row is a CTest test of its own, <name>_<row>, so that long rows run
# side by side; the executable then runs those rows only.
function(tovrel_add_qtest name)
  cmake_parse_arguments(T "CORE" "TIMEOUT" "SOURCES;LIBS;LABELS;ROWS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_CORE)
    target_link_libraries(${name} PRIVATE tovrel_testsupport_core ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE tovrel_testsupport ${T_LIBS})
  endif()
  set(tests ${name})
  if(T_ROWS)
    set(tests)
    foreach(row ${T_ROWS})
      string(REGEX REPLACE "^.*:" "" tag "${row}")
      add_test(NAME ${name}_${tag} COMMAND ${name} ${row})
      list(APPEND tests ${name}_${tag})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # Qt 5.15's test watchdog can keep one deadline across data rows (a row that ends and the next
  # that begins before the watchdog thread wakes leave its wait running), so a long table would be
  # killed at 300 s though no row hung. It only fires once the executable as a whole nears its own
  # limit, and still prints the stacks of a real hang before CTest kills the process.
  math(EXPR watchdog_ms "${T_TIMEOUT} * 950")
  # No test reaches the user's session bus, so none can touch a real keyring: the credential
  # store tests run a session bus of their own.
  set(env "QT_QPA_PLATFORM=offscreen"
          "QTEST_FUNCTION_TIMEOUT=${watchdog_ms}"
          "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tovrel-tests-have-no-session-bus"
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
          "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
          "UBSAN_OPTIONS=print_stacktrace=1")
  set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# tovrel_add_links_no_widgets_check(<target>)
# A CTest check that the program <target> was linked without the widget library: the libraries
# it needs at run time (readelf -d) name Qt's core library and not its widgets.
function(tovrel_add_links_no_widgets_check target)
  add_test(NAME ${target}_links_no_widgets
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}>
                   -P ${PROJECT_SOURCE_DIR}/cmake/CheckNoWidgets.cmake)
endfunction()
