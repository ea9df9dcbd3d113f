#pragma once
// Hiring a co-op partner: a second local player joins through an NPC that
// offers "hire". Level 19 first waits for a second gamepad to press A or
// Start, makes that pad's player the co-op player, reads the save slots on
// the storage worker and lets the new player pick a saved character;
// level 28 asks before the host's own pad is handed over (the host then
// plays on keyboard and mouse).
//
// The level lives in the host's menus; the co-op player's talk box draws it
// too, each view showing its own side of the exchange. While a storage job
// is queued or running the level neither reacts nor touches its list.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/LocStrings.h"
#include "dialog/ServiceLevel.h"

class CharSaveChar;
class CharSaveList;

struct HireMenuState;

class HireMenu : public ServiceLevel {
 public:
  static constexpr int TOTAL_SLOTS = 10;
  // UI strings: "press A", "waiting", "no characters", and the refusals'
  // title and texts.
  static constexpr int STR_PRESS_A = LocStrings::STR_SELLSWORD_PRESS;
  static constexpr int STR_WAITING = LocStrings::STR_AWAITING_SELLSWORD;
  static constexpr int STR_NO_CHARS = LocStrings::STR_NO_AVAIL_CHARS;
  static constexpr int STR_REFUSED = LocStrings::STR_CANT_HIRE;
  static constexpr int STR_REFUSED_NO_COOP = LocStrings::STR_COOP_PLAY_DISABLED;
  static constexpr int STR_REFUSED_OWN_SLOT = LocStrings::STR_SELECTED_PROFILE_IN_USE;
  // Seconds after joining before the new player's keys count.
  static constexpr float GAMEPAD_GRACE = 0.5f;

  // The hooks the shell installs, the list a queued slot scan fills and the
  // view being drawn (the running program's).
  static HireMenuState& State();

  HireMenu();
  ~HireMenu() override;

  // A fresh start: no pending gamepad, the texts built, the list prepared.
  void Init(Player* p);
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  // No storage job is queued or running: the list may be read.
  static bool StorageIdle();
  // Slot `slot` may not join for host `host`: dead for good, its
  // challenges forbid co-op, or it is the host's own slot.
  bool SlotRefused(const Player& host, int slot) const;
  // The entry of slot `slot`, or null.
  const CharSaveChar* Slot(int slot) const;
  // Makes the slot scans of the hire menu fill the list that queued them.
  static void InstallList();
  // Empties the list and queues the slot scan that fills it, for `coop`.
  void ReadSlots(const Player& coop);

  std::unique_ptr<CharSaveList> charSaveList;
  int selItem = 0;
  float scroll = 0;
  std::array<float, TOTAL_SLOTS> charAlpha{};
  std::vector<std::u16string> pressA, waiting, noChars;
  float gamepadGrace = 0;
  // A gamepad confirmed through level 28, -1 none.
  int pendingGamepadIdx = -1;

 private:
  // Phase 1: the host may leave; a pad that pressed accept joins or asks.
  void UpdateWaiting(Player& host);
  // Phase 2: the co-op player picks a slot.
  void UpdatePicking(Player& host, float frameTime);
  // Player `idx` joins on `pad` and the slot scan is queued for it.
  void Join(Player& host, int idx, int pad);
  // The joining player leaves again (back to waiting).
  void Dismiss();
  void Accept(Player& host, Player& coop);
  void DrawList(const Rectangle& panel, float scale, float a, const Player* host, const Player* viewer);
};

class AcceptHireGamepad : public ServiceLevel {
 public:
  AcceptHireGamepad();
  void Init(int gamepadIdx);
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

  int gamepadIdx = -1;
  std::vector<std::u16string> lines;
};

// The hiring's part of the running program: no hooks installed, no scan
// queued, each menu drawn for its owner.
struct HireMenuState {
  // Brings the saved character of `entry` in as the co-op player's (the
  // shell's new-game code); false when it could not. Null: nobody joins.
  bool (*addCoopCharacterHook)(Player* p, const CharSaveChar& entry) = nullptr;
  // Sets the views and render targets up for the player count.
  void (*setCoopTargsHook)() = nullptr;
  // The list a queued hire scan fills (the main thread sets it before the
  // job is queued, and the queue hands it to the job; a menu that goes
  // clears it when it is its own).
  CharSaveList* scanList = nullptr;
  // The player whose view is being drawn when it is not the menus' owner
  // (the co-op player's talk box sets it around drawing the host's menus).
  const Player* drawViewer = nullptr;
  bool operator==(const HireMenuState&) const = default;
};
