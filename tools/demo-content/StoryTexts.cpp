// The story screens of the demo world, in English: the first when a new game
// begins on the rampart, the second on the skiff that carries the hero out to
// sea. One paragraph per string; the screen wraps them.
#include <map>
#include <string>

#include "content/LocStrings.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

const std::map<int, std::string>& StoryTexts() {
  static const std::map<int, std::string> texts = {
      {LocStrings::STR_INTRO_1_1,
       "In one night the sea came over the lowlands of Ivrenhold, and its shrines went dark one by one."},
      {LocStrings::STR_INTRO_1_2,
       "The soldiers of a drowned keep still walk the shore, and older things wait below it."},
      {LocStrings::STR_INTRO_1_3,
       "Each foe that falls gives up its Vesk, the pale coin that buys your strength, and that you lose "
       "where you fall."},
      {LocStrings::STR_INTRO_1_4, "Light the shrines again. Your road begins on the rampart."},
      {LocStrings::STR_INTRO_2_1,
       "The skiff slipped past the broken piers, where the current turns toward the open sea."},
      {LocStrings::STR_INTRO_2_2, "Far out, a lamp burned on a shore that no map of Ivrenhold shows."},
      {LocStrings::STR_INTRO_2_3, "You took up the oar and rowed toward it."},
  };
  return texts;
}

}  // namespace demo
