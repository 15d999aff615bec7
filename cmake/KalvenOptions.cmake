# Compiler settings shared by every target of the project.
option(KALVEN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KALVEN_WERROR "Treat warnings as errors in Debug builds" ON)
option(KALVEN_TSAN "Build with ThreadSanitizer (tools/tsan.sh)" OFF)
option(KALVEN_FUZZ "Build the fuzz targets of fuzz/ (clang): every target with libFuzzer coverage, ASan and UBSan" OFF)
option(KALVEN_BENCH "Build the benchmarks of bench/" ON)
option(KALVEN_TESTS "Build the tests of tests/ and the simulated cameras' USB/IP server they use" ON)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_library(kalven_build_flags INTERFACE)
target_compile_options(kalven_build_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
  -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough
  $<$<AND:$<CONFIG:Debug>,$<BOOL:${KALVEN_WERROR}>>:-Werror>)
target_compile_definitions(kalven_build_flags INTERFACE
  QT_NO_CAST_TO_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_STRICT_ITERATORS
  QT_DEPRECATED_WARNINGS
  QT_MESSAGELOGCONTEXT
  QT_DISABLE_DEPRECATED_BEFORE=0x050F00
  KALVEN_APP_VERSION="${PROJECT_VERSION}")
# lld links an executable in about a third of the processor time ld.bfd takes; the test tree
# links some two hundred, each with every library it uses and their debug information.
find_program(KALVEN_LLD ld.lld)
if(KALVEN_LLD)
  target_link_options(kalven_build_flags INTERFACE -fuse-ld=lld)
endif()
# Compressed debug information: a sanitizer test tree is then a quarter smaller on disk.
target_link_options(kalven_build_flags INTERFACE LINKER:--compress-debug-sections=zlib)
if(KALVEN_SANITIZE)
  # No recover: an undefined-behaviour report fails the test that caused it.
  target_compile_options(kalven_build_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kalven_build_flags INTERFACE -fsanitize=address,undefined)
  # Line tables only: a report still names the file and line of every frame, and the tree of
  # some two hundred executables builds about a tenth faster than with full debug information.
  target_compile_options(kalven_build_flags INTERFACE -g1)
endif()
if(KALVEN_TSAN)
  target_compile_options(kalven_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kalven_build_flags INTERFACE -fsanitize=thread)
  # Every executable tells TSan the order that Qt's (uninstrumented) locks, joins and posted
  # events give. Built once, with the project's flags; the event annotations read who emitted a
  # queued call, which only Qt's private headers declare.
  find_package(Qt5Core 5.15 REQUIRED COMPONENTS Private)
  add_library(kalven_tsan_annotations OBJECT
    ${PROJECT_SOURCE_DIR}/cmake/tsan/QtSyncAnnotations.cpp
    ${PROJECT_SOURCE_DIR}/cmake/tsan/QtThreadAnnotations.cpp
    ${PROJECT_SOURCE_DIR}/cmake/tsan/QtEventAnnotations.cpp
    ${PROJECT_SOURCE_DIR}/cmake/tsan/QtArgumentCopies.cpp
    ${PROJECT_SOURCE_DIR}/cmake/tsan/QtFutureAnnotations.cpp
    ${PROJECT_SOURCE_DIR}/cmake/tsan/QtDataCopies.cpp)
  target_compile_options(kalven_tsan_annotations PRIVATE
    $<TARGET_PROPERTY:kalven_build_flags,INTERFACE_COMPILE_OPTIONS>)
  target_compile_definitions(kalven_tsan_annotations PRIVATE
    $<TARGET_PROPERTY:kalven_build_flags,INTERFACE_COMPILE_DEFINITIONS>)
  target_link_libraries(kalven_tsan_annotations PRIVATE Qt5::Core Qt5::CorePrivate)
  set_target_properties(kalven_tsan_annotations PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_sources(kalven_build_flags INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:kalven_tsan_annotations>>)
endif()
if(KALVEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KALVEN_FUZZ needs clang (CC=clang CXX=clang++): libFuzzer comes with it")
  endif()
  # Coverage for libFuzzer in every library; the fuzz targets add the fuzzer's main. The usual
  # fuzzing build, -O1 with line tables (all a finding's stack needs), builds faster than -O2 with
  # full debug information.
  target_compile_options(kalven_build_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    -O1 -gline-tables-only)
  target_link_options(kalven_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# kalven_library(NAME SOURCES... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per folder; the folder itself is the public include root so that
# headers are included as "folder/Header.h" from the project root.
function(kalven_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE kalven_build_flags ${ARG_PRIVATE_LIBS})
endfunction()
