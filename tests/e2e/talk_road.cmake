# The rampart's first steps from outside: --new-game with a script that
# opens the chest, pulls the lever and talks to the merchant through her
# question, her shop and back out to her farewell. Each leaves a story flag
# in the closing report line.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P talk_road.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB entries RELATIVE ${DEMO} ${DEMO}/*)
foreach(e ${entries})
  if(NOT e MATCHES "^(config|savedata|crash.log)$")
    file(CREATE_LINK ${DEMO}/${e} ${WORK}/${e} SYMBOLIC)
  endif()
endforeach()

execute_process(COMMAND timeout -k 5 200 ${GAME} --headless --new-game --frames 1700 --input ${SCRIPT}
                WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vesk ended with ${status}:\n${text}\n${errors}")
endif()
string(REGEX MATCH "vesk: player 0 [^\n]*" report "${text}")
message(STATUS "${report}")
foreach(step "rampart_chest:the chest was not opened" "rampart_lever:the lever was not pulled"
             "catmerch_browsed:the merchant's shop never opened"
             "catmerch_farewell:the conversation never reached the farewell")
  string(REPLACE ":" ";" step "${step}")
  list(GET step 0 flag)
  list(GET step 1 what)
  if(NOT report MATCHES "flags:.* ${flag}( |;|$)")
    message(FATAL_ERROR "${what}: ${report}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
