#pragma once
// The travel levels of the dialog menus: the list of shrines to travel to
// (a guide's "fasttravel" or a horn), and the bell's "ring it?" question.
// Both only start the journey; the player's update carries it out.
#include <array>
#include <string>
#include <vector>

#include "dialog/ServiceLevel.h"

// One shrine offered as a destination.
struct IvrenholdDestination {
  std::string title;
  int ivrenIdx = -1;
  float alpha = 0;
  int imgIdx = 0;
  int creed = 0;
  std::array<int, 4> merchant{};
  int visitCount = 0;
};

class FastTravel : public ServiceLevel {
 public:
  FastTravel();
  // The shrines the main player may travel to; in horn mode only those
  // where a guide was hired.
  void Init(Player* p, bool hornMode);
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
  // Starts the journey to the selected destination; false when there is
  // none (or, by horn, no horn is left).
  bool Travel(Player* p);
  // Cancel: back to the conversation, or the menus close.
  void Leave(Player* p);
  // The title of shrine idx: its area's name.
  static std::string GetTitle(int idx);

  std::vector<IvrenholdDestination> dest;
  int selItem = 0;
  float scroll = 0;
  bool hornMode = false;
  // Where the pointer last chose a destination.
  Vector2 pointerChoseAt;
};

class BellTravelYouSure : public ServiceLevel {
 public:
  static constexpr int TYPE_NORMAL_BELL = 0;
  static constexpr int TYPE_COOP_BELL = 1;
  static constexpr int TYPE_COOP_END_BELL = 2;
  BellTravelYouSure();
  // Opens the question on p's talk box and closes p's inventory: the bells
  // used from the inventory (types 0 and 1) and the co-op regroup (type 2).
  // An icon below 0 takes the co-op bell's picture.
  static void Open(Player* p, int icon, int type);
  // The picture of the co-op bell (the first consumable of its flags), 0
  // when the catalogue has none.
  static int CoopBellPicture();
  void Init(Player* p, int icon, int type);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  int type = TYPE_NORMAL_BELL;
  int icon = 0;
  std::vector<std::u16string> lines;
};
