# Two games, one after the other, in one folder of the demo world and on one
# online store, meeting on the shrine terrace's boards (both games take
# board shard 1): player "ada" (two_games_bottle_a.input) writes a bottle at
# the terrace's entrance and dies in the seep at its far end; then player
# "bo" (two_games_bottle_b.input) walks onto the terrace, reads her bottle,
# sees her fallen body and breaks her marker, and her ghost plays. Both
# reports must say so: bo's online line names what he met, with ada's
# profile id as its author. Each wait of the boards' refresh lasts 600
# frames of play (--refresh-frames), so when a board is read hangs on the
# frames played, not on how fast a busy machine plays them.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT_A=<input> -DSCRIPT_B=<input>
#         -DSTORE=sqlite|redis -P two_games_bottle.cmake
include(${CMAKE_CURRENT_LIST_DIR}/online_games.cmake)

play(first ada --board-shard 1 --refresh-frames 600 --frames 3600 --input ${SCRIPT_A})
if(NOT first MATCHES "deaths 1,")
  fail("ada did not die once: ${first}")
endif()
file(STRINGS ${WORK}/profiles/profile-ada.id ada LIMIT_COUNT 1)
if(NOT ada MATCHES "^[0-9]+$")
  fail("ada's profile id is not there: \"${ada}\"")
endif()

play(second bo --board-shard 1 --refresh-frames 600 --frames 5200 --input ${SCRIPT_B})
foreach(step "bottles read: \"A abandon \\.\" from ${ada}(;|,):bo did not read ada's bottle"
             "bodies of:[^;]* ${ada}(;|,):bo did not see ada's fallen body"
             "ghosts of:[^;]* ${ada}(;|,|$):bo did not see ada's ghost play")
  string(FIND "${step}" ":" colon REVERSE)
  string(SUBSTRING "${step}" 0 ${colon} pattern)
  math(EXPR after "${colon} + 1")
  string(SUBSTRING "${step}" ${after} -1 what)
  if(NOT second MATCHES "\nvesk: Online [^\n]*${pattern}")
    fail("${what} on the ${STORE} store: ${second}")
  endif()
endforeach()
vi_online_done()
