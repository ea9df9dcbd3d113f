# A new game's shrines from outside: --new-game with a script that rests at
# the terrace's shrine of the three creed, joins the creed, offers the
# priest's guide statue at the altar, turns in the priest's task of two
# white shards, claims the terrace's other shrine with the creed's idol,
# blows the guide's horn to travel to the guide's shrine and has the guide
# take it back. The closing report line shows the result.
#
#   cmake -DGAME=<vesk> -DDEMO=<demo world> -DWORK=<fresh folder> -DSCRIPT=<input> -P shrine_road.cmake
include(${CMAKE_CURRENT_LIST_DIR}/new_game_road.cmake)
vi_play_new_game(5710 360)
# The terrace's shrines are the map's fourth and fifth (indices 3 and 4);
# the rampart's shrine of splendor (5), held from the start, is never visited.
vi_expect_report("flags:.* priest_statue( |;|$):the priest never gave the guide's statue"
                 "flags:.* #wi#_3_white_shard_2_1( |;|$):the priest's task was not turned in"
                 "flags:.* guide_horn( |;|$):the guide never spoke (the statue called no guide)"
                 "; shrines: 0 creed 3 visits 0, 3 creed 3 visits 1, 4 creed 3 visits 1, 5 creed 6 visits 0;:not one rest at the three's shrine and a claim of the other"
                 "; creeds: 3 level 4;:the creed not joined (level 1) and raised by the task's 3"
                 "; journeys: 4>3 3>4;:not by horn to the guide's shrine and back with the guide"
                 "; saves 5(;|$):not one save each for the new game, the rest, the claim and the two arrivals")
foreach(item statue_guide horn_guide white_shard)
  if(report MATCHES " ${item} x")
    message(FATAL_ERROR "${item} should have been offered, blown or handed in: ${report}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
