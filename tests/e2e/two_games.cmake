# Two games, one after the other, in one folder of the demo world and on one
# online store (online_games.cmake): player "ada" plays
# tests/e2e/fight_and_die.input (she dies once), then player "bo" starts a
# new game and must see her death among the deaths of all players that the
# store sums for him.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -DSTORE=sqlite|redis
#         -P two_games.cmake
include(${CMAKE_CURRENT_LIST_DIR}/online_games.cmake)

play(first ada --frames 2400 --input ${SCRIPT})
if(NOT first MATCHES "deaths 1,")
  fail("ada did not die once: ${first}")
endif()
play(second bo --frames 300)
if(NOT second MATCHES "deaths 0,.*\nvesk: Online \\(${store_kind}\\) as bo: deaths of all players 1;")
  fail("bo does not see ada's death on the ${store_kind} store: ${second}")
endif()
vi_online_done()
