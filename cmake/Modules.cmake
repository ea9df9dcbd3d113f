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

# vi_add_test_suite(<folder under tests/> [LABELS ...] [ENV ...] [LINKS ...]
#                   [SOURCES <glob>] [SPLIT])
# One GoogleTest binary per folder, with the test main and the allocation
# counter (vi_test_main). LINKS names what the suite tests: the lowest
# library that holds it (platform, vi_base, ...); without it the suite
# links the whole game, the tools format library and the game-level test
# support. SOURCES narrows the folder's files (default *.cpp, recursive).
# SPLIT registers one ctest entry per GoogleTest test suite instead of one
# for the binary, so ctest -j spreads a slow binary (vi_split_test_suite).
function(vi_add_test_suite name)
  cmake_parse_arguments(ARG "SPLIT" "SOURCES" "LABELS;ENV;LINKS" ${ARGN})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES *.cpp)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/${ARG_SOURCES})
  if(NOT srcs)
    return()
  endif()
  if(NOT ARG_LINKS)
    set(ARG_LINKS vi_test_support vi_formats vi_game)
  endif()
  set(target test_${name})
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${VI_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} vi_test_main GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(env "VI_SOURCE_DIR=${CMAKE_SOURCE_DIR};VI_BINARY_DIR=${CMAKE_BINARY_DIR};${ARG_ENV}")
  if(VI_TSAN)
    # The sanitizer's false reports on this toolchain (tests/tsan.supp).
    string(APPEND env ";TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
  endif()
  if(ARG_SPLIT)
    vi_split_test_suite(${name} "${srcs}" "${ARG_LABELS}" "${env}")
    return()
  endif()
  add_test(NAME ${name} COMMAND ${target} --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()

# vi_split_test_suite(<name> <sources> <labels> <environment>)
# One ctest entry <name>.<Suite> per GoogleTest test suite named in the
# sources (TEST, TEST_F, TEST_P; a parameterised suite under any
# instantiation prefix), each running the binary with its own filter. The
# entry <name>.covered lists what the binary holds outside those filters
# and fails if anything is left, so a test the scan misses (a macro-made
# name, say) is caught instead of silently never run.
function(vi_split_test_suite name srcs labels env)
  set(target test_${name})
  set(suites "")
  foreach(src IN LISTS srcs)
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\(")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*TEST(_F|_P)?[ \t]*\\([ \t]*([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND suites ${CMAKE_MATCH_2})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  list(SORT suites)
  set(all "")
  foreach(suite IN LISTS suites)
    set(filter "${suite}.*:*/${suite}.*")
    string(APPEND all ":${filter}")
    add_test(NAME ${name}.${suite} COMMAND ${target} --gtest_brief=1 --gtest_filter=${filter}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_tests_properties(${name}.${suite} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 600)
  endforeach()
  string(SUBSTRING "${all}" 1 -1 all)
  # gtest lists a suite as "Suite." and its tests indented below it.
  add_test(NAME ${name}.covered COMMAND ${target} --gtest_list_tests "--gtest_filter=-${all}"
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name}.covered PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 60
                       FAIL_REGULAR_EXPRESSION "\\.\n  ")
endfunction()

# vi_add_demo_world(<folder>)
# The target demo_world: the demo-content builder run into <folder> at build
# time, and again only when the builder changes. <folder>.stamp is removed
# before a build and written after a complete one, so a reader tells a
# finished world from a half-written one. Suites and benchmarks that play in
# the demo world depend on the target and share the folder read-only.
function(vi_add_demo_world dir)
  set(stamp ${dir}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND demo-content ${dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS demo-content
    COMMENT "Building the demo world in ${dir}"
    VERBATIM)
  add_custom_target(demo_world DEPENDS ${stamp})
  set_target_properties(demo_world PROPERTIES VI_FOLDER ${dir})
endfunction()
