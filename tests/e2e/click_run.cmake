# Runs the game in a fresh folder that links the demo world, with a
# configuration for a 960 x 540 window (a slow software renderer draws it
# four times faster than the default 1920 x 1080), and passes when it ends
# with status 0 by itself: the scripted input must quit through the menus.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<folder> "-DARGS=<arguments>" -P click_run.cmake
include(${CMAKE_CURRENT_LIST_DIR}/demo_folder.cmake)
vi_fresh_demo_folder()
file(WRITE ${WORK}/config/config.ini "display_width=960\ndisplay_height=540\nfullscreen=0\n")
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND timeout -k 5 170 ${GAME} ${args} WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
message(STATUS "${text}${errors}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vesk ended with ${status} (124: still running after 170 s, the click lost)")
endif()
