#pragma once
// The start screen, main menu, quitting, the pause menu, ending play and the release notes.
#include <string>
#include <string_view>

#include "menu/MenuLevel.h"

class DialogMgr;

// A level whose texts are UI strings: they are built again whenever the
// string table or the language changes (never in a steady frame).
class TextMenuLevel : public MenuLevel {
 public:
  void Update(Player* p, int levelIdx, float frameTime) override;

 protected:
  virtual void BuildTexts() = 0;

 private:
  const DialogMgr* textTable = nullptr;
  int textLanguage = -1;
};

class PressStart : public TextMenuLevel {
 public:
  PressStart();
  void Select(Player* p, int idx) override;

 protected:
  void BuildTexts() override;
};

class Main : public TextMenuLevel {
 public:
  static constexpr int ENTRY_NEW_GAME = 0;
  static constexpr int ENTRY_LOAD = 1;
  static constexpr int ENTRY_OPTIONS = 2;
  static constexpr int ENTRY_NOTES = 3;
  static constexpr int ENTRY_QUIT = 4;

  Main();
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  // The name a new character is offered from an online persona name: a
  // leading clan tag ("[TAG] Name") is cut up to and including its last
  // "]", so the blank after it stays; any other name is kept.
  static std::string StripClanTag(std::string_view persona);

  // New game or load was accepted while the save-slot scan still ran: the
  // entry runs once the scan is over (-1 none). Moving to another entry or
  // leaving the menu drops it.
  int waitingEntry = -1;
  // The storage spinner's clock while waiting.
  float waitFrame = 0;
  // Set by the start screen: once the main menu has faded in and the slot
  // scan is over, it shows load first when any save exists (else new game),
  // unless the player moved on by then.
  bool pickFirstEntry = false;

 protected:
  void BuildTexts() override;

 private:
  // The save-slot scan the entry needs is over.
  static bool SlotsReady();
  void RunEntry(Player* p, int entry);
  void NewGame(Player* p);
};

// A question with a yes and a no entry under a title: UI string
// `questionId` and "?".
class YouSureLevel : public TextMenuLevel {
 public:
  explicit YouSureLevel(int questionId);

 protected:
  void BuildTexts() override;

 private:
  int questionId;
};

class QuitYouSure : public YouSureLevel {
 public:
  QuitYouSure();
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;
};

class Pause : public TextMenuLevel {
 public:
  Pause();
  void Select(Player* p, int idx) override;

 protected:
  void BuildTexts() override;
};

class EndGameYouSure : public YouSureLevel {
 public:
  // Characters per info line.
  static constexpr int INFO_WRAP = 30;

  EndGameYouSure();
  void Select(Player* p, int idx) override;
  void Cancel(Player* p, int idx) override;

 protected:
  void BuildTexts() override;
};

class MenuNotes : public MenuLevel {
 public:
  static constexpr float LINE_HEIGHT = 32;
  // Scroll speed per unit of scroll input, px per second.
  static constexpr float SCROLL_SPEED = 100;

  MenuNotes();
  void Cancel(Player* p, int idx) override;
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(Player* p, float alpha, float scale, const Rectangle& dest) override;

  // Px the notes are scrolled up.
  float noteScroll = 0;
};

// The alpha of a line `offset` px below the top of a text window `height`
// px tall: whole inside, fading to nothing over `fade` px beyond either end.
float MenuWindowAlpha(float offset, float height, float fade);

// UTF-16 display text back to UTF-8 (level titles, info lines and entries
// hold UTF-8).
std::string MenuUtf8(const std::u16string& text);
