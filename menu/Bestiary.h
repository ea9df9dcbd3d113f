#pragma once
// The bestiary: the list of monsters met and one monster's page.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "hud/Text.h"
#include "menu/MenuLevel.h"

class Character;
class MonsterDef;

class Bestiary : public MenuLevel {
 public:
  static constexpr int ENTRIES_PER_PAGE = 8;

  Bestiary();
  // Collects the bestiary monsters and shows the first page.
  void Init(Player* p);
  void Select(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;

  // Monster catalogue indices with the bestiary flag, in catalogue order.
  std::vector<int> monstersIdx;
  int page = 0;
  // At least 1: with no bestiary monster there is one empty page and paging
  // does nothing.
  int totalPages = 1;

  // Entries on page `page` of a list of `count` monsters.
  static int EntriesOnPage(int count, int page);
  // One page forward (+1) or back (-1), wrapping; false when paging is off.
  bool TurnPage(Player* p, int step);

 private:
  void FillPage(Player* p);
};

// One possible drop on a monster's page: its name (empty: no entry) and item
// image (-1 none).
struct BestiaryDrop {
  TextBuilder name;
  int img = -1;
  // The player saw it fall.
  bool seen = false;
};

class BestiaryBeast : public MenuLevel {
 public:
  // Characters per description line, and the text layout.
  static constexpr int DESC_WRAP = 50;
  static constexpr float DESC_LINE = 24;
  // The portrait's box: taller monsters are drawn smaller to fit.
  static constexpr float PORTRAIT_HEIGHT = 140;

  BestiaryBeast();
  ~BestiaryBeast() override;
  // Shows monster `monsterIdx` (a monster catalogue index) for player p.
  void Init(Player* p, int monsterIdx);
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  int monsterDefIdx = -1;
  int kills = 0;
  int killedBy = 0;
  // The preview, made on first use.
  std::unique_ptr<Character> character;
  std::array<BestiaryDrop, 6> drops;
  std::vector<TextBuilder> desc;
  float descScroll = 0;

  // The portrait scale of a monster whose box is `boxHeight` tall.
  static float PortraitScale(float boxHeight);
  // The largest descScroll for the description.
  float MaxDescScroll() const;
  // The next (+1) or previous (-1) monster in catalogue order that is in
  // the bestiary and met by p, wrapping; the current one when no other is.
  int NextMetMonster(const Player& p, int step) const;

 private:
  TextBuilder titleText;
  TextBuilder killsText, killedByText;
};
