#pragma once
// A player's talk box: paged NPC speech with the player's character held in
// front of the speaker, and the owner of the player's dialog menus. Each
// page is shown until the player presses jump (or clicks), then fades out
// and the next fades in; after the last page the conversation goes on
// (NPCDialogCatalog::FinishDialog). Main thread only.
#include <string>
#include <vector>

#include "dialog/DialogMenuMgr.h"
#include "hud/Text.h"

class Character;
class Player;

class PlayerDialog {
 public:
  static constexpr int DIALOG_ACTION_END = 0;
  static constexpr int DIALOG_ACTION_MERCHANT_MENU = 1;
  static constexpr int DIALOG_ACTION_PRIEST_MENU = 2;
  static constexpr int DIALOG_ACTION_MAGE_MENU = 3;
  static constexpr int DIALOG_ACTION_BLACKSMITH_MENU = 4;
  // Characters per line of a page.
  static constexpr int WRAP_WIDTH = 70;
  // The page clock: fading in until FADE, held at HOLD until the player
  // presses jump, which moves it to OUT; the page ends at END.
  static constexpr float FADE = 0.2f;
  static constexpr float HOLD = 4.0f;
  static constexpr float OUT = 4.8f;
  static constexpr float END = 5.0f;
  // Seconds of mouth movement per character of a page.
  static constexpr float TALK_PER_CHAR = 0.1f;

  explicit PlayerDialog(Player* owner = nullptr) : menuMgr(owner) {}

  bool active = false;
  // Fade of the menus drawn with the box (0..1).
  float menuAlpha = 0;
  // The pages, each a list of wrapped lines.
  std::vector<std::vector<TextBuilder>> dialogStr;
  int dialogTextIdx = 0;
  // The page clock (seconds).
  float dialogFrame = 0;
  // The speaker's mouth clock and its length for the page.
  float talkieFrame = 0, talkieMax = 0;
  DialogMenuMgr menuMgr;
  // Current dialog tree node (-1 none; dialog -1 for a shrine menu); the
  // node is also where a service returns the conversation to.
  int dialogCatIdx = -1;
  int dialogCatNodeIdx = -1;
  // Speaker's pool index, -1 none.
  int npcIdx = -1;

  // The texts become the pages (each wrapped at 70 characters): page 0,
  // clock 0, menu fade 0, speaker set.
  void Activate(const std::vector<std::string>& pages, int speaker);
  // Opens dialog menu level `menu` with no pages, speaker `speaker` (-1
  // none). Level 4 is resting at a shrine: see Rest.
  void Activate(int menu, int speaker);
  // Replaces the pages (page 0, clock 0).
  void SetDialog(const std::vector<std::string>& pages);
  // Once per frame for the owning player.
  void Update(Player& p);
  // The box and the menus over it, in the player's HUD at its scale.
  void Draw(const Player& p, float scale) const;

  // The box's rectangle for `lines` lines of width `textWidth` (pixels at
  // scale 1), on a screen of the current size, for player p.
  static Rectangle GetBoxRect(int lines, float textWidth, const Player& p);
  // The page fade for clock t: in over 0.2 s, held, out over the last 0.2.
  static float PageAlpha(float t);

 private:
  // The rest at a shrine: the rest count, the torch, the praying pose, the
  // shrine's refresh, the autosave.
  void Rest(Player& p);
  void SteerToSpeaker(Player& p, Character& c, float distance);
};
