#pragma once
// The message levels of the dialog menus: writing a bottle message from the
// rune-word dictionary (level 9), confirming it (10, or 21 when it does not
// end with punctuation), dropping it (11), and reading a found bottle (12).
#include <array>
#include <string>
#include <vector>

#include "dialog/ServiceLevel.h"
#include "online/RuneMessage.h"

struct BottleMessage;

class WriteMessage : public ServiceLevel {
 public:
  static constexpr int LEVEL = 9;
  static constexpr int MODE_ALPHABET = 0;
  static constexpr int MODE_DICTIONARY = 1;
  static constexpr int DICTIONARY_ROWS = 13;
  static constexpr int X_DEL = 0, A_SELECT = 1, B_CANCEL = 2, Y_FINISH = 3;

  WriteMessage();

  // 0: the message being written; 1: the message before the last change.
  std::array<RuneMessage, 2> message;
  float messageFrame = 0;
  int mode = MODE_ALPHABET;
  int selLetter = 0;
  // The dictionary entries of the letter shown (indices into its words).
  std::vector<int> wordMap;
  float alphabetRotate = 0;
  Vector2 gamePadVec{};
  float gamePadAngle = -1;
  float drawGamePadAngle = 0;
  float dictionaryAlpha = 0;
  // The message ends with punctuation.
  bool grammaticallyCorrect = false;
  // The bottle's picture, held while throwing.
  int icon = -1;
  std::array<std::string, 4> strs;

  // A fresh message (the dictionary rebuilt in the current language).
  void Init(int bottleIcon = -1);
  // The selected letter's words, each localised text once.
  void UpdateWordMap();
  // The English text of the message.
  std::string GetMessageString() const;
  // The message is at least two words and its last one is punctuation.
  bool IsCorrect() const;

  void Select(Player*) override {}
  void Cancel(Player*) override {}
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

 private:
  void UpdateAlphabet(Player* p, bool keyboard, float realTime);
  void UpdateDictionary(Player* p);
};

// Yes / No over level 9.
class MessageConfirm : public ServiceLevel {
 public:
  MessageConfirm(int titleId, int yesId, int noId);
  void SelectedUpdate(Player* p, float frameTime) override;
  void Select(Player* p) override;
  void Cancel(Player* p) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;

 protected:
  virtual void Yes(Player* p) = 0;
  int titleId, yesId, noId;
};

// Sends the message: the character throws the bottle.
class AcceptMessage : public MessageConfirm {
 public:
  AcceptMessage() : MessageConfirm(248, 208, 209) {}

 protected:
  void Yes(Player* p) override;
};
class AcceptGrammaticallyIncorrectMessage : public AcceptMessage {
 public:
  AcceptGrammaticallyIncorrectMessage();
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
};
// Drops the message.
class CancelMessage : public MessageConfirm {
 public:
  CancelMessage() : MessageConfirm(261, 208, 209) {}

 protected:
  void Yes(Player* p) override;
};

class ViewMessage : public ServiceLevel {
 public:
  ViewMessage();
  RuneMessage message;
  // The bottle's text, split at blanks, up to 8 words. A message from
  // another player shows only its dictionary words, drawn as plain
  // characters.
  void Init(const BottleMessage& bottle);
  void Select(Player*) override {}
  void Cancel(Player*) override {}
  void SelectedUpdate(Player* p, float frameTime) override;
  void SelectedDraw(float scale, float alpha, float xOffset, Player* p) override;
};
