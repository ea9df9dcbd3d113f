// The nomad on the rampart, east of the pilgrim: she finds the hero a
// companion. Her "hire" service lets a second player join on another pad
// with a saved character; leaving it returns to her question.
#include <map>
#include <string>
#include <vector>

#include "content/DialogMgr.h"
#include "content/LocStrings.h"
#include "map/Map.h"
#include "tools/demo-content/DemoInternal.h"

namespace demo {

namespace {
// Between the merlons at columns 66 and 70 (the trader and the smith stand
// east of her).
constexpr float kNomadCol = 68.5f;
}  // namespace

void AddHireDialog(std::vector<NPCDialog>& dialogs) {
  NPCDialog nomad;
  nomad.name = "nomad";
  DialogNode greet = DialogLine("talk", {"The road is long alone. Shall I find you a companion?"});
  greet.option = {DialogOption("Find me a companion.", "hire"), DialogOption("Farewell.", "bye")};
  nomad.nodeList.push_back(greet);
  DialogNode hire;
  hire.name = "hire";
  hire.storeScript = {"hire", "returnlevel again"};
  hire.postSetFlagStr = "nomad_hire";
  nomad.nodeList.push_back(hire);
  DialogNode again;
  again.name = "again";
  again.option = greet.option;
  nomad.nodeList.push_back(again);
  nomad.nodeList.push_back(DialogLine("bye", {"Walk well."}));
  dialogs.push_back(nomad);
}

const std::map<int, std::string>& HireTexts() {
  static const std::map<int, std::string> texts = {
      {LocStrings::STR_SELLSWORD_PRESS, "Second player: press A to join"},
      {LocStrings::STR_AWAITING_SELLSWORD, "Waiting for the second player to choose"},
      {LocStrings::STR_NO_AVAIL_CHARS, "No saved characters to choose from"},
      {LocStrings::STR_CANT_HIRE, "Cannot join"},
      {LocStrings::STR_COOP_PLAY_DISABLED, "This character cannot play together with another."},
      {LocStrings::STR_SELECTED_PROFILE_IN_USE, "This character is already in play."},
  };
  return texts;
}

void PlaceHireNomad(Map& map, float rampartY) {
  PlaceSpawn(map, "nomad", kNomadCol * Map::FCELL + 32, rampartY, 1, "npcstyle 1");
}

}  // namespace demo
