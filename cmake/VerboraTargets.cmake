# Helpers that keep each folder's CMakeLists.txt to a few lines.
#
# verbora_library(NAME [DEPS targets...])
#   A static library `verbora_NAME` from every .cpp directly in the calling
#   folder. Includes are written from the project root
#   (#include "engine/core/Node.h"), so the root is the include directory.
#
# verbora_tests(NAME [DEPS targets...])
#   A GoogleTest executable `test_NAME` from every .cpp in the calling folder,
#   registered with ctest test by test.
#
# verbora_program(NAME [DEPS targets...])
#   An executable NAME (in build/bin) from every .cpp in the calling folder.

function(verbora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(verbora_${name} STATIC ${sources})
    target_include_directories(verbora_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(verbora_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(verbora_${name} INTERFACE)
    target_include_directories(verbora_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(verbora_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(verbora_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    VERBORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VERBORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  include(GoogleTest)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 300)
endfunction()

function(verbora_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# verbora_bench(NAME [DEPS targets...])
#   A Google Benchmark executable bench_NAME (in build/bin) from every .cpp in
#   the calling folder. Benchmarks never run as tests.
function(verbora_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${sources})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  target_compile_definitions(bench_${name} PRIVATE VERBORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
