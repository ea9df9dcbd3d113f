# What the scripts of two games on one online store share (two_games.cmake,
# two_games_shrine.cmake, two_games_bottle.cmake): a fresh folder of the demo world, the store, and
# a game played in it as a profile.
#
# STORE is "sqlite" (the default store, online.db in the game's folder) or
# "redis" (a redis-server started here on a loopback port and stopped again
# by vi_online_done or fail; the games are pointed at it by online= in their
# configuration). GAME, DEMO and WORK as for demo_folder.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/demo_folder.cmake)
vi_fresh_demo_folder()

set(server_pid "")
if(STORE STREQUAL "redis")
  find_program(REDIS_SERVER redis-server REQUIRED)
  find_program(REDIS_CLI redis-cli REQUIRED)
  # A port nobody answers on, then a server there, asked until it answers.
  string(RANDOM LENGTH 4 ALPHABET 0123456789 seed)
  math(EXPR port "20000 + ${seed} % 30000")
  foreach(try RANGE 20)
    execute_process(COMMAND ${REDIS_CLI} -p ${port} ping RESULT_VARIABLE busy OUTPUT_QUIET ERROR_QUIET)
    if(NOT busy EQUAL 0)
      break()
    endif()
    math(EXPR port "${port} + 1")
  endforeach()
  execute_process(COMMAND ${REDIS_SERVER} --port ${port} --bind 127.0.0.1 --save "" --appendonly no
                          --daemonize yes --pidfile ${WORK}/redis.pid --dir ${WORK}
                  RESULT_VARIABLE status)
  foreach(wait RANGE 50)
    execute_process(COMMAND ${REDIS_CLI} -p ${port} ping RESULT_VARIABLE down OUTPUT_QUIET ERROR_QUIET)
    if(down EQUAL 0)
      break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  endforeach()
  if(EXISTS ${WORK}/redis.pid)
    file(STRINGS ${WORK}/redis.pid server_pid LIMIT_COUNT 1)
  endif()
  if(NOT down EQUAL 0)
    message(FATAL_ERROR "redis-server did not answer on port ${port} (scripts/setup installs it)")
  endif()
  file(WRITE ${WORK}/config/config.ini "online=redis://127.0.0.1:${port}\n")
  set(store_kind Redis)
elseif(STORE STREQUAL "sqlite")
  set(store_kind SQLite)
else()
  message(FATAL_ERROR "STORE must be sqlite or redis, not \"${STORE}\"")
endif()

# Stops the server this script started (by its own pid) and fails.
function(fail text)
  if(server_pid)
    execute_process(COMMAND kill ${server_pid})
  endif()
  message(FATAL_ERROR "${text}")
endfunction()

# Plays a new game as `profile` with the further arguments given; `out`
# gets the closing report (the player line and the online line).
function(play out profile)
  execute_process(COMMAND timeout -k 5 200 ${GAME} --headless --profile ${profile} --new-game ${ARGN}
                  WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("vesk --profile ${profile} ended with ${status}:\n${text}\n${errors}")
  endif()
  string(REGEX MATCH "vesk: player 0 [^\n]*\nvesk: Online[^\n]*" report "${text}")
  if(report STREQUAL "")
    fail("vesk --profile ${profile} gave no player and online report:\n${text}\n${errors}")
  endif()
  message(STATUS "${profile}:\n${report}")
  set(${out} "${report}" PARENT_SCOPE)
endfunction()

# Stops the server and removes the folder: the games passed.
function(vi_online_done)
  if(server_pid)
    execute_process(COMMAND kill ${server_pid})
  endif()
  file(REMOVE_RECURSE ${WORK})
endfunction()
