# Makes WORK a fresh folder of links to the DEMO world's content, without
# what a game writes there (configuration, saves, profiles, crash log, the
# online store and its journal): a run there writes its own.
function(vi_fresh_demo_folder)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  file(GLOB entries RELATIVE ${DEMO} ${DEMO}/*)
  foreach(e ${entries})
    if(NOT e MATCHES "^(config|savedata|profiles|crash.log|online.db.*)$")
      file(CREATE_LINK ${DEMO}/${e} ${WORK}/${e} SYMBOLIC)
    endif()
  endforeach()
endfunction()
