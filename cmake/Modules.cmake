# Helpers shared by every module, subsystem, test and benchmark folder.

set(DICE_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# Adds every direct subfolder of ROOT that has a CMakeLists.txt, in name order.
function(dice_add_subdirectories root)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${root} ${CMAKE_CURRENT_SOURCE_DIR}/${root}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${root}/${child}/CMakeLists.txt)
      add_subdirectory(${root}/${child})
    endif()
  endforeach()
endfunction()

# dice_library(NAME SOURCES ... DEPS ...): a static library whose public
# headers are included as "engine/<module>/<file>.h" or "game/<sub>/<file>.h".
function(dice_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${DICE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# dice_test(NAME SOURCES ... DEPS ... [GLES_TESTS FILTER]): a GoogleTest executable registered
# with CTest. Tests run with the offscreen video driver and the dummy audio driver. GLES_TESTS
# names the pixel tests (a GoogleTest filter) that CTest runs a second time on GLES 3.0, with
# --gles, as <test>/gles; such programs get their main() from dice_test_gl.
function(dice_test name)
  cmake_parse_arguments(ARG "" "GLES_TESTS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${DICE_WARNINGS})
  if(ARG_GLES_TESTS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} dice_test_gl GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    DICE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DICE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;DICE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  # Parameterised cases carry their own names; CTest uses them as GoogleTest does.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "${environment}")
  if(ARG_GLES_TESTS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
      TEST_FILTER "${ARG_GLES_TESTS}" EXTRA_ARGS --gles TEST_SUFFIX /gles
      PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# dice_bench(NAME SOURCES ... DEPS ...): a Google Benchmark executable (not run by CTest).
function(dice_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE DICE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
