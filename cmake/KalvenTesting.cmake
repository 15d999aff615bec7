# kalven_test(NAME SOURCES... [LIBS ...] [ENV ...] [LABELS ...] [TIMEOUT seconds] [XVFB]
#             [XVFB_SCREEN WxH] [LINUX_EMULATION])
# One Qt Test executable per test class, registered with CTest. Widget tests run on the
# offscreen platform; XVFB runs the executable under xvfb-run for tests that need an X server.
# Tests against the simulated camera (LIBS kalven_sim) also link the emulated uvcvideo kernel,
# so that their fixture can put the linux backend over it; LINUX_EMULATION registers a second
# run, NAME_linux, with KALVEN_PLATFORM=linux, which does.
set(KALVEN_TEST_OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests/bin)

# Qt 5 declares QSKIP(statement, ...), a leftover of its Qt 4 form, so clang's pedantic check
# flags every QSKIP given only its message: the warning is Qt's, not the test's. Linked after
# kalven_build_flags, because a later -Wpedantic would turn it back on.
add_library(kalven_qtest_flags INTERFACE)
target_compile_options(kalven_qtest_flags INTERFACE $<$<CXX_COMPILER_ID:Clang>:-Wno-gnu-zero-variadic-macro-arguments>)

option(KALVEN_TEST_PCH "Compile the tests with one shared precompiled header (GCC)" ON)

# ccache keeps the results of sources compiled with a precompiled header only when told that the
# header's macros and build time need not be hashed: the header itself is hashed in their place.
function(kalven_cache_precompiled target)
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
  endif()
endfunction()

# ctest starts the costliest tests first. A clean clone has no timings of an earlier run, so it
# would start them in the order declared and a long test started late would hold up the end of
# the run alone. These take longest: seconds in the sanitizer build on two cores, four at a time.
set(KALVEN_SLOW_TESTS
  tst_systemsettingui 150  tst_languagescreens 55  tst_gimbalctrlpanel 50  tst_simupgradeflow 50
  tst_commandguards 40  tst_uvcpatchupgrade_linux 37  tst_uvcpatchupgrade 34
  tst_oldcameraupgrade 30  tst_oldcameraupgrade_linux 28  tst_maindevices 29  tst_startup 28
  TestLzma 28  tst_requestqueue 27  tst_maincontrols 26  tst_upgradeendtoend_linux 25
  tst_httpserver 24  tst_upgradeendtoend 22)

function(kalven_set_test_cost test)
  list(FIND KALVEN_SLOW_TESTS ${test} at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET KALVEN_SLOW_TESTS ${at} seconds)
    set_tests_properties(${test} PROPERTIES COST ${seconds})
  endif()
endfunction()

function(kalven_test name)
  cmake_parse_arguments(ARG "XVFB;LINUX_EMULATION" "TIMEOUT;XVFB_SCREEN" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KALVEN_TEST_OUTPUT_DIR})
  if(kalven_sim IN_LIST ARG_LIBS)
    list(APPEND ARG_LIBS kalven_linux_emulation)
  endif()
  target_link_libraries(${name} PRIVATE kalven_build_flags kalven_qtest_flags kalven_test_support Qt5::Test ${ARG_LIBS})
  if(TARGET kalven_asan_defaults)
    target_link_libraries(${name} PRIVATE kalven_asan_defaults)
  endif()
  if(TARGET kalven_test_pch)
    target_precompile_headers(${name} REUSE_FROM kalven_test_pch)
    kalven_cache_precompiled(${name})
    # Automoc's collection file is empty for most tests (their moc output is included by the
    # test source), and loading the header cost each of them about a second for nothing.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  elseif(KALVEN_TSAN)
    # The precompiled header carries it otherwise (tests/CMakeLists.txt).
    target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/ScaledWaits.h)
  endif()
  if(NOT ARG_XVFB_SCREEN)
    set(ARG_XVFB_SCREEN 1280x1024)
  endif()
  if(ARG_XVFB)
    set(command xvfb-run -a --server-args=-screen\ 0\ ${ARG_XVFB_SCREEN}x24 $<TARGET_FILE:${name}>)
    set(qpa xcb)
  else()
    set(command ${name})
    set(qpa offscreen)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(env "QT_QPA_PLATFORM=${qpa};KALVEN_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};KALVEN_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env};${ARG_ENV}")
  set(tests ${name})
  if(ARG_LINUX_EMULATION)
    add_test(NAME ${name}_linux COMMAND ${command})
    set_tests_properties(${name}_linux PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${env};KALVEN_PLATFORM=linux;${ARG_ENV}")
    list(APPEND tests ${name}_linux)
  endif()
  if(ARG_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  foreach(test IN LISTS tests)
    kalven_set_test_cost(${test})
  endforeach()
endfunction()
