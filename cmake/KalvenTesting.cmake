# kalven_test(NAME SOURCES... [LIBS ...] [ENV ...] [LABELS ...] [TIMEOUT seconds] [XVFB])
# One Qt Test executable per test class, registered with CTest. Widget tests run on the
# offscreen platform; XVFB runs the executable under xvfb-run for tests that need an X server.
set(KALVEN_TEST_OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests/bin)

# Qt 5 declares QSKIP(statement, ...), a leftover of its Qt 4 form, so clang's pedantic check
# flags every QSKIP given only its message: the warning is Qt's, not the test's. Linked after
# kalven_build_flags, because a later -Wpedantic would turn it back on.
add_library(kalven_qtest_flags INTERFACE)
target_compile_options(kalven_qtest_flags INTERFACE $<$<CXX_COMPILER_ID:Clang>:-Wno-gnu-zero-variadic-macro-arguments>)

function(kalven_test name)
  cmake_parse_arguments(ARG "XVFB" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KALVEN_TEST_OUTPUT_DIR})
  target_link_libraries(${name} PRIVATE kalven_build_flags kalven_qtest_flags kalven_test_support Qt5::Test ${ARG_LIBS})
  if(ARG_XVFB)
    add_test(NAME ${name} COMMAND xvfb-run -a --server-args=-screen\ 0\ 1280x1024x24 $<TARGET_FILE:${name}>)
    set(qpa xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(qpa offscreen)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${qpa};KALVEN_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};KALVEN_TEST_BINARY_DIR=${CMAKE_BINARY_DIR};${ARG_ENV}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
