# Helpers that keep the per-folder CMake files small: sources are found by
# glob (CONFIGURE_DEPENDS re-runs the glob on every build), so adding a file
# needs no CMake edit.

set(VI_GAME_MODULE_TARGETS "" CACHE INTERNAL "")

# vi_add_floor(<name> FOLDERS <folder>... BELOW <target>...)
# One static library vi_<name> for a floor of the game, from the sources of
# its folders, linked to the floor just below it (which brings the ones
# further down). A floor never links one above it; scripts/check-layers
# refuses an include that points up.
function(vi_add_floor name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;BELOW" ${ARGN})
  set(srcs "")
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE folder_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${folder_srcs})
  endforeach()
  # shell/main holds the executable's entry point only.
  list(FILTER srcs EXCLUDE REGEX "/shell/main/")
  set(target vi_${name})
  if(srcs)
    add_library(${target} STATIC ${srcs})
  else()
    add_library(${target} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VI_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_BELOW} Threads::Threads)
  set(VI_GAME_MODULE_TARGETS ${VI_GAME_MODULE_TARGETS} ${target} CACHE INTERNAL "")
endfunction()

# vi_add_test_suite(<folder under tests/> [LABELS ...])
# One GoogleTest binary per folder, linked against the whole game, the tools
# format library and the test-support library.
function(vi_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "LABELS;ENV" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${VI_WARNINGS})
  target_link_libraries(${target} PRIVATE vi_test_support vi_formats vi_game GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${target} --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "VI_SOURCE_DIR=${CMAKE_SOURCE_DIR};VI_BINARY_DIR=${CMAKE_BINARY_DIR};${ARG_ENV}"
    TIMEOUT 600)
endfunction()
