/*
 * Lets a player compose a message from dictionary words, confirm or abandon it, and read one from
 * a bottle. In the writer a letter wheel picks a dictionary page, UpdateWordMap turns that page
 * into a list, and a pick from the list is appended to message[0], while message[1] holds the text
 * before the last change for a cross-fade. Finishing or cancelling moves to a confirmation level,
 * which either returns to the writer or closes the menus through DoSpecialTrans. The writer's
 * drawing code also does the mouse hit tests, so it changes the selection that the next update
 * reads.
 */
#include "dialog/MessageLevels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/Sound.h"
#include "base/FrameClock.h"
#include "base/GameState.h"
#include "character/CharMgr.h"
#include "character/Character.h"
#include "content/LocStrings.h"
#include "dialog/DialogMenuMgr.h"
#include "hud/InterfaceRender.h"
#include "hud/MouseMgr.h"
#include "hud/Text.h"
#include "hud/WordWrap.h"
#include "online/BottleMessageMgr.h"
#include "player/Player.h"
#include "player/PlayerMgr.h"
#include "services/ConfigMgr.h"
#include "services/InputMapping.h"
#include "services/InputMgr.h"
#include "services/ScrollManager.h"

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;

// Brings an angle into -pi to pi, so that a difference of two angles becomes the short way round:
// 1.5 pi turns into -0.5 pi. It takes off one full turn per pass, so callers should pass angles
// only a few turns out; the wheel's difference is never more than two turns.
float Wrap(float a) {
  while (a > kPi) a -= kTwoPi;
  while (a < -kPi) a += kTwoPi;
  return a;
}

// The keyboard drives the menus and the mouse does not.
bool KeyboardOnly(const Player* p) {
  return p && InputMgr::IsMouseKeyboardActive(p->ID) && ConfigMgr::State().mouseControl == ConfigMgr::MOUSE_CONTROL_OFF;
}

// False for a null player and while a menu transition runs; the update methods use it to ignore
// input until the levels have settled.
bool Idle(const Player* p) { return p && p->dialog.menuMgr.transMode == DialogMenuMgr::TRANS_NONE; }

// The main box of level 9 and the strip of level 12, placed for co-op.
Rectangle CentredBox(const Player* p, float w, float h, float yOffset, float scale) {
  // Sizes and yOffset are in unscaled units. On a 1920 by 1080 screen at scale 1, a 1000 by 620
  // box starts at 460, 230, before the co-op adjustment moves it.
  const Vector2 s = ScrollManager::State().screenSize;
  Rectangle r(static_cast<int>(s.X / 2 - w * scale / 2), static_cast<int>(s.Y / 2 - h * scale / 2 + yOffset * scale),
              static_cast<int>(w * scale), static_cast<int>(h * scale));
  return DialogMenuMgr::CoopAdjustRect(r, p);
}

// The atlas's corner pieces at the corners of a message box.
void DrawCorners(const Rectangle& box, float alpha, float scale) {
  InterfaceRender::DrawCornerPieces(box, 0.65f * scale, alpha);
}

// Opens a confirmation over the writer with its first option chosen.
void Ask(Player* p, int level) {
  DialogMenuMgr& m = p->dialog.menuMgr;
  // A refused transition leaves the other level's selection as it was. Option 0 is Yes in
  // MessageConfirm.
  if (m.DoLevelTrans(level)) m.Level(level).selected = 0;
}

}  // namespace

// ----------------------------------------------------------------- writing

WriteMessage::WriteMessage() : ServiceLevel(-1, false) {
  // There is no option list here: SelectedUpdate and SelectedDraw do the whole job, and `selected`
  // serves as an index into wordMap instead.
  hijackUpdate = hijackDraw = true;
  item.clear();
}

// Starts an empty message. The icon is only kept here; AcceptMessage::Yes hands it to the
// character later. With messageFrame at 0 the previous message is not drawn. alphabetRotate keeps
// its value, so the wheel turns on from where it stood.
void WriteMessage::Init(int bottleIcon) {
  icon = bottleIcon;
  for (RuneMessage& m : message) m = RuneMessage{};
  messageFrame = 0;
  RuneMessage::Init();
  wordMap.clear();
  mode = MODE_ALPHABET;
  selLetter = 0;
  selected = 0;
  dictionaryAlpha = 0;
  gamePadAngle = -1;
  grammaticallyCorrect = false;
  title = LocStrings::GetLocString(285);
  strs[X_DEL] = InputMapping::GlyphText(Text::CHAR_X) + " " + LocStrings::GetLocString(147);
  strs[A_SELECT] = InputMapping::GlyphText(Text::CHAR_A) + " " + LocStrings::GetLocString(79);
  strs[B_CANCEL] = InputMapping::GlyphText(Text::CHAR_B) + " " + LocStrings::GetLocString(99);
  strs[Y_FINISH] = InputMapping::GlyphText(Text::CHAR_Y) + " " + LocStrings::GetLocString(334);
}

// Lists the selected letter's words as indices into its page, leaving out any whose locTextStr
// already appeared: a page of x, y, x gives 0, 1. Positions in the list therefore differ from
// positions in the page, and a pick must go through wordMap. A letter without a page gives an
// empty list.
void WriteMessage::UpdateWordMap() {
  wordMap.clear();
  if (selLetter < 0 || selLetter >= static_cast<int>(RuneMessage::State().words.size())) return;
  const auto& page = RuneMessage::State().words[static_cast<size_t>(selLetter)];
  for (size_t i = 0; i < page.size(); ++i) {
    bool repeated = false;
    for (int j : wordMap) repeated = repeated || page[static_cast<size_t>(j)].locTextStr == page[i].locTextStr;
    if (!repeated) wordMap.push_back(static_cast<int>(i));
  }
}

// Joins the words in English, whatever language they were picked in, with single spaces, on which
// ViewMessage::Init splits again. The first word and any word after a sentence end use fEngText,
// the others engText. A slot without a dictionary word is skipped and adds no space.
std::string WriteMessage::GetMessageString() const {
  const RuneMessage& m = message[0];
  std::string text;
  for (int i = 0; i < m.messageCurrentWord; ++i) {
    const DictionaryWord* w = m.Word(i);
    if (!w) continue;
    const DictionaryWord* prev = i > 0 ? m.Word(i - 1) : nullptr;
    const bool start = i == 0 || (prev && RuneMessage::EndsSentence(prev->locText));
    if (!text.empty()) text += ' ';
    text += start ? w->fEngText : w->engText;
  }
  return text;
}

// Needs two words or more, so a sentence end standing alone does not pass. A false result does not
// block the message; it only selects the other confirmation in UpdateAlphabet.
bool WriteMessage::IsCorrect() const {
  const RuneMessage& m = message[0];
  if (m.messageCurrentWord < 2) return false;
  const DictionaryWord* last = m.Word(m.messageCurrentWord - 1);
  return last && RuneMessage::EndsSentence(last->locText);
}

void WriteMessage::SelectedUpdate(Player* p, float) {
  if (!p) return;
  const float rt = FrameClock::State().realTime;
  // Falls from 1 to 0 over half a unit of frameTime, whereas the wheel and the list run on
  // realTime.
  messageFrame = std::max(0.0f, messageFrame - 2 * FrameClock::State().frameTime);
  const int letters = static_cast<int>(RuneMessage::State().letters.size());
  const bool keyboard = KeyboardOnly(p);
  // Letter i is drawn at i / letters of a turn plus alphabetRotate, so the negative of that share
  // brings the chosen letter to angle 0, the right side. With 26 letters, letter 13 has the goal
  // -pi. Without keyboard-only control the goal is 0, which keeps the letters at the angles the
  // stick is compared with.
  const float goal =
      keyboard && letters > 0 ? -(static_cast<float>(selLetter) / static_cast<float>(letters)) * kTwoPi : 0.0f;
  // Closes a part of the remaining gap each frame: at 60 frames a second 5 * rt is 1/12 of it, so
  // the turn slows as it arrives.
  alphabetRotate += 5 * rt * Wrap(goal - alphabetRotate);
  // fmod keeps the sign of its first argument, so a negative angle needs a full turn added to land
  // between 0 and 2 pi.
  alphabetRotate = std::fmod(alphabetRotate, kTwoPi);
  if (alphabetRotate < 0) alphabetRotate += kTwoPi;
  if (mode == MODE_ALPHABET)
    UpdateAlphabet(p, keyboard, rt);
  else
    UpdateDictionary(p);
}

void WriteMessage::UpdateAlphabet(Player* p, bool keyboard, float rt) {
  // The fade comes before the Idle test, so the word list goes on fading out while a confirmation
  // is opening.
  dictionaryAlpha = std::max(0.0f, dictionaryAlpha - 6 * rt);
  if (!Idle(p)) return;
  const int letters = static_cast<int>(RuneMessage::State().letters.size());
  const int dev = p->ID;
  if (letters > 0) {
    if (keyboard) {
      const int step = PlayerMgr::GetDown(dev) >= 0 ? 1 : PlayerMgr::GetUp(dev) >= 0 ? -1 : 0;
      if (step != 0) {
        // Adding `letters` before the second remainder handles the step back from 0: with 26
        // letters, -1 % 26 is -1, and -1 + 26 gives 25.
        selLetter = ((selLetter + step) % letters + letters) % letters;
        // The list belongs to the old letter. Every change of selLetter has to clear it, or the
        // drawing would use old indices on the new page.
        wordMap.clear();
        Sound::PlaySelect();
      }
    } else {
      // Y is negated because the wheel is drawn with Y running down the screen.
      gamePadVec = Vector2(p->keyHoldLAnalog.X, -p->keyHoldLAnalog.Y);
      gamePadAngle = -1;
      if (gamePadVec.Length() > 0.9f) {
        gamePadAngle = std::atan2(gamePadVec.Y, gamePadVec.X);
        drawGamePadAngle = gamePadAngle;
        for (int i = 0; i < letters; ++i) {
          // atan2 gives -pi to pi while the letters run from 0 to 2 pi, so a match can come out
          // one turn low. A stick at -0.1 and a letter at 6.18 differ by -6.28, which the next
          // line brings to about 0.
          float d = gamePadAngle - static_cast<float>(i) / static_cast<float>(letters) * kTwoPi;
          if (d < -6) d += kTwoPi;
          if (std::fabs(d) < 0.13f) {
            // Both tests need the old selLetter, so they stand before the assignment. A direction
            // within 0.13 radians of no letter keeps the last choice.
            if (selLetter != i) Sound::PlaySelect();
            if (selLetter != i) wordMap.clear();
            selLetter = i;
          }
        }
      }
    }
  }
  RuneMessage& m = message[0];
  if (PlayerMgr::GetAccept(dev) >= 0) {
    // The dictionary opens only when the message has room and the letter has words. `selected`
    // goes back to 0 because it may point past the end of a shorter list. The sound plays either
    // way.
    if (m.messageCurrentWord < RuneMessage::TOTAL_MESSAGE_WORDS && letters > 0) {
      UpdateWordMap();
      if (!wordMap.empty()) {
        mode = MODE_DICTIONARY;
        selected = 0;
      }
    }
    Sound::PlayConfirm();
  } else if (p->keyXInfo) {
    if (m.messageCurrentWord > 0) {
      // The copy is taken before the count drops, so the removed word can fade out from
      // message[1]. The slot keeps its contents until the next pick overwrites it.
      message[1].CopyFrom(m);
      --m.messageCurrentWord;
      messageFrame = 1;
    }
    Sound::PlayCancel();
  } else if (p->keyYToggle) {
    Sound::PlayConfirm();
    grammaticallyCorrect = IsCorrect();
    Ask(p, grammaticallyCorrect ? DialogMenuMgr::LEVEL_ACCEPT_MESSAGE
                                : DialogMenuMgr::LEVEL_ACCEPT_GRAMMATICALLY_INCORRECT_MESSAGE);
  } else if (PlayerMgr::GetCancel(dev) >= 0) {
    Ask(p, DialogMenuMgr::LEVEL_CANCEL_MESSAGE);
    Sound::PlayCancel();
  }
}

// The list runs down each column first, so an index is column * DICTIONARY_ROWS + row. Left and
// right move by a whole column and keep the row, which is why `row` can be computed once before
// them. Were there 10 rows and 23 words, right would go from 5 to 15 and then stay, as 25 is past
// the end.
void WriteMessage::UpdateDictionary(Player* p) {
  dictionaryAlpha = std::min(1.0f, dictionaryAlpha + 6 * FrameClock::State().realTime);
  if (!Idle(p)) return;
  const int dev = p->ID;
  const int n = static_cast<int>(wordMap.size());
  const int row = selected % DICTIONARY_ROWS;
  if (PlayerMgr::GetLeft(dev) >= 0) {
    if (selected >= DICTIONARY_ROWS) selected -= DICTIONARY_ROWS;
    Sound::PlaySelect();
  }
  if (PlayerMgr::GetRight(dev) >= 0) {
    if (selected + DICTIONARY_ROWS < n) selected += DICTIONARY_ROWS;
    Sound::PlaySelect();
  }
  if (PlayerMgr::GetUp(dev) >= 0) {
    if (row > 0) --selected;
    Sound::PlaySelect();
  }
  if (PlayerMgr::GetDown(dev) >= 0) {
    // Stops at the foot of the column as well as at the last word, so down does not run on into
    // the next column.
    if (row < DICTIONARY_ROWS - 1 && selected < n - 1) ++selected;
    Sound::PlaySelect();
  }
  if (PlayerMgr::GetCancel(dev) >= 0) {
    mode = MODE_ALPHABET;
    Sound::PlayCancel();
  } else if (PlayerMgr::GetAccept(dev) >= 0) {
    Sound::PlayAccept();
    // Set before the checks, so accepting with no valid choice or a full message still closes the
    // list and adds nothing.
    mode = MODE_ALPHABET;
    RuneMessage& m = message[0];
    if (selected < 0 || selected >= n || m.messageCurrentWord >= RuneMessage::TOTAL_MESSAGE_WORDS) return;
    message[1].CopyFrom(m);
    const auto at = static_cast<size_t>(m.messageCurrentWord);
    // A word is stored as its letter and its index in that letter's page, hence the lookup through
    // wordMap. The text slot is emptied so that no earlier text stays beside the new word.
    m.messageLetter[at] = selLetter;
    m.messageWord[at] = wordMap[static_cast<size_t>(selected)];
    m.messageStr[at].clear();
    ++m.messageCurrentWord;
    messageFrame = 1;
  }
}

void WriteMessage::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  const Rectangle box = CentredBox(p, 1000, 620, 0, scale);
  InterfaceRender::DrawRect(box, a * 0.9f);
  DrawCorners(box, a * 0.25f, scale);
  const Vector2 corner(static_cast<float>(box.X), static_cast<float>(box.Y));
  const Rectangle strip(box.X, box.Y, box.Width, static_cast<int>(190 * scale));
  static TextBuilder text;
  // The previous message fades out as the new one fades in.
  if (messageFrame > 0) message[1].Draw(p, strip, 1, a, messageFrame, scale);
  message[0].Draw(p, strip, 1, a, 1 - messageFrame, scale);
  if (message[0].messageCurrentWord == 0) {
    text = Text::FromUtf8(title);
    Text::DrawText(text, corner + Vector2(static_cast<float>(box.Width) / 2, 105 * scale),
                   Color(1.0f, 1.0f, 1.0f, a / 2), 0.6f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }

  // The prompts along the bottom: the keyboard has no separate cancel.
  const bool keyboard = InputMgr::IsMouseKeyboardActive(p->ID);
  std::vector<int> prompts =
      keyboard ? std::vector<int>{X_DEL, Y_FINISH, A_SELECT} : std::vector<int>{X_DEL, A_SELECT, B_CANCEL, Y_FINISH};
  for (size_t i = 0; i < prompts.size(); ++i) {
    text = Text::FromUtf8(strs[static_cast<size_t>(prompts[i])]);
    // Spreads the prompts evenly with a margin at both ends: in a box 1000 wide, three stand at
    // 250, 500 and 750, four at 200, 400, 600 and 800.
    const float x = static_cast<float>(box.X) + static_cast<float>(box.Width) * (static_cast<float>(i) + 1) /
                                                    (static_cast<float>(prompts.size()) + 1);
    Text::DrawText(text, Vector2(x, static_cast<float>(box.Bottom()) - 30 * scale), Color(1.0f, 1.0f, 1.0f, a),
                   0.5f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }

  // The letter wheel.
  const int letters = static_cast<int>(RuneMessage::State().letters.size());
  const Vector2 centre = corner + Vector2(200, 380) * scale;
  // False while another level is current or a transition runs, so the mouse cannot change the
  // writer beneath a confirmation.
  const bool mouseHere = Idle(p) && &p->dialog.menuMgr.Level(p->dialog.menuMgr.curLev) == this;
  for (int i = 0; i < letters; ++i) {
    const float angle = static_cast<float>(i) / static_cast<float>(letters) * kTwoPi + alphabetRotate;
    const Vector2 at = centre + Vector2(std::cos(angle), std::sin(angle)) * (150 * scale);
    const bool sel = i == selLetter;
    const Rectangle hit(static_cast<int>(at.X - 24 * scale), static_cast<int>(at.Y - 24 * scale),
                        static_cast<int>(48 * scale), static_cast<int>(48 * scale));
    if (mouseHere && mode == MODE_ALPHABET && MouseMgr::IsMouseInRect(p->ID, hit)) {
      if (selLetter != i) wordMap.clear();
      selLetter = i;
      // A click queues an accept instead of acting here, which leaves the choice itself to the
      // update methods, the same path the buttons take.
      if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    }
    if (sel) InterfaceRender::DrawRect(hit, a * 0.8f, 1);
    text = Text::FromUtf8(RuneMessage::State().letters[static_cast<size_t>(i)]);
    const float g = sel ? 1.0f : 0.55f;
    Text::DrawPlainText(text, at, Color(g, g, g, a), (sel ? 0.6f : 0.45f) * scale, Text::ALIGN_CENTER, 90 * scale);
  }
  if (gamePadAngle >= -kPi && gamePadVec.Length() > 0.9f) {
    const Vector2 tip = centre + Vector2(std::cos(drawGamePadAngle), std::sin(drawGamePadAngle)) * (100 * scale);
    InterfaceRender::DrawRect(Rectangle(static_cast<int>(tip.X - 6 * scale), static_cast<int>(tip.Y - 6 * scale),
                                        static_cast<int>(12 * scale), static_cast<int>(12 * scale)),
                              a, 1);
  }

  // The dictionary columns of the selected letter.
  if (wordMap.empty() && dictionaryAlpha <= 0) return;
  // A letter change during the fade-out empties the list. Filling it again here lets the new
  // letter's words show for the rest of the fade.
  if (wordMap.empty()) UpdateWordMap();
  const float da = a * dictionaryAlpha;
  // The columns move apart as the list appears: 162.5 units at alpha 0, 206.25 at one half, 250
  // when fully shown.
  const float spread = 250 * (0.65f + 0.35f * dictionaryAlpha) * scale;
  const auto& page = RuneMessage::State().words[static_cast<size_t>(std::clamp(selLetter, 0, letters - 1))];
  for (size_t k = 0; k < wordMap.size(); ++k) {
    const DictionaryWord& w = page[static_cast<size_t>(wordMap[k])];
    // The same column-first order as in UpdateDictionary; the two must change together, or the
    // keys would move differently from what is shown.
    const int col = static_cast<int>(k) / DICTIONARY_ROWS, row = static_cast<int>(k) % DICTIONARY_ROWS;
    const Vector2 at =
        corner + Vector2(400 * scale + spread * static_cast<float>(col), (232 + 26 * static_cast<float>(row)) * scale);
    const bool sel = static_cast<int>(k) == selected && mode == MODE_DICTIONARY;
    // The 26 units of height equal the distance between rows, so the hit areas meet without gaps,
    // and 220 of width ends before the next column once the list is fully open.
    const Rectangle hit(static_cast<int>(at.X - 8 * scale), static_cast<int>(at.Y - 13 * scale),
                        static_cast<int>(220 * scale), static_cast<int>(26 * scale));
    if (mouseHere && mode == MODE_DICTIONARY && MouseMgr::IsMouseInRect(p->ID, hit)) {
      selected = static_cast<int>(k);
      if (MouseMgr::IsClick(p->ID)) p->keyQueueAccept = true;
    }
    if (sel) InterfaceRender::DrawRect(hit, da * 0.8f, 1);
    text = Text::FromUtf8(w.fLocText);
    const float g = sel ? 1.0f : 0.6f;
    Text::DrawPlainText(text, at, Color(g, g, g, da), 0.42f * scale, Text::ALIGN_LEFT, 200 * scale);
    if (dictionaryAlpha > 0.5f) {
      text = Text::FromUtf8(w.engText);
      // Ending 230 to the right, clear of the next column 250 on.
      Text::DrawRunes(text, at + Vector2(230 * scale, 0), Color(g, g, g, da), 0.3f * scale, Text::ALIGN_RIGHT);
    }
  }
}

// ----------------------------------------------------------- confirmations

MessageConfirm::MessageConfirm(int title_, int yes, int no)
    : ServiceLevel(WriteMessage::LEVEL, true), titleId(title_), yesId(yes), noId(no) {
  horizontalButtons = true;
}

// The texts are fetched here rather than in the constructor, so a derived class can still set the
// ids in its own constructor body. They are fetched again on each update while the first option's
// text is empty. Their order matters: Select takes option 0 as Yes.
void MessageConfirm::SelectedUpdate(Player* p, float frameTime) {
  if (item.size() != 2 || item[0].str.empty()) {
    title = LocStrings::GetLocString(titleId);
    item.clear();
    item.emplace_back(0, LocStrings::GetLocString(yesId));
    item.emplace_back(1, LocStrings::GetLocString(noId));
  }
  ServiceLevel::SelectedUpdate(p, frameTime);
}

// The null test here is what allows the Yes methods to use p directly. Any option other than 0
// counts as No.
void MessageConfirm::Select(Player* p) {
  if (!p) return;
  if (selected == 0)
    Yes(p);
  else
    Cancel(p);
}

void MessageConfirm::Cancel(Player* p) {
  if (p) p->dialog.menuMgr.DoLevelTrans(WriteMessage::LEVEL);
}

void MessageConfirm::SelectedDraw(float scale, float a, float xOffset, Player* p) {
  ServiceLevel::SelectedDraw(scale, a, xOffset, p);
}

void AcceptMessage::Yes(Player* p) {
  // When the transition is refused nothing else happens, so the bottle animation starts only once
  // the menus are really closing. The message's words stay in the writer's message[0]; this step
  // does not touch them.
  if (!p->dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE)) return;
  if (Character* c = CharMgr::GetPlayerCharacter(p)) {
    c->anim.SetAnimation("bottle");
    c->draw.consumableIdx = p->dialog.menuMgr.writeMessage.icon;
  }
}

AcceptGrammaticallyIncorrectMessage::AcceptGrammaticallyIncorrectMessage() {
  titleId = 248;
  yesId = 239;
  noId = 250;
}

void AcceptGrammaticallyIncorrectMessage::SelectedDraw(float scale, float a, float, Player* p) {
  hijackDraw = true;
  if (!p) return;
  const Rectangle box = CentredBox(p, 480, 260, 0, scale);
  InterfaceRender::DrawRect(box, a);
  static TextBuilder text;
  text = Text::FromUtf8(title);
  const float cx = static_cast<float>(box.Center().X);
  Text::DrawText(text, Vector2(cx, static_cast<float>(box.Y) + 30 * scale), Color(1.0f, 1.0f, 1.0f, a), 0.55f * scale,
                 Text::ALIGN_CENTER, 450 * scale, p, Text::REPLACE_ICONS_MENU);
  text = Text::FromUtf8(LocStrings::GetLocString(249));
  // Text lines start at 90 and stand 30 apart, and the buttons are placed at 220, so four wrapped
  // lines (90, 120, 150, 180) fit above them.
  float y = static_cast<float>(box.Y) + 90 * scale;
  for (TextBuilder line : WordWrap::Wrap(text, 40)) {
    Text::DrawText(line, Vector2(cx, y), Color(1.0f, 1.0f, 1.0f, a), 0.45f * scale, Text::ALIGN_CENTER, p,
                   Text::REPLACE_ICONS_MENU);
    y += 30 * scale;
  }
  DrawBoxItems(p, box, 220 * scale, scale, a);
}

// Closes the menus without the bottle animation that AcceptMessage::Yes starts.
void CancelMessage::Yes(Player* p) { p->dialog.menuMgr.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE); }

// ----------------------------------------------------------------- viewing

ViewMessage::ViewMessage() : ServiceLevel(-1, false) {
  hijackUpdate = hijackDraw = true;
  item.clear();
}

void ViewMessage::Init(const BottleMessage& bottle) {
  title = LocStrings::GetLocString(288);
  message = RuneMessage{};
  // Tutorial bottles carry the game's own text; a message from another
  // player is outside input: only its dictionary words are shown, as plain
  // characters.
  const bool remote = !bottle.demoBottle;
  message.plainText = remote;
  int count = 0;
  size_t at = 0;
  const std::string& text = bottle.message;
  while (at < text.size() && count < RuneMessage::MAX_WORDS) {
    // Without a further space find returns npos, which min turns into the end of the text. The
    // last word then takes the rest, and `at` lands past the end and stops the loop.
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // Two spaces in a row give an empty word, which must not use up a slot.
    if (word.empty()) continue;
    if (remote) {
      // Keeps printable ASCII except square brackets, so "[a]b" becomes "ab". Bytes of multi-byte
      // UTF-8 characters fall outside the range whether char is signed or not.
      std::string clean;
      for (char c : word)
        if (c >= 32 && c <= 126 && c != '[' && c != ']') clean += c;
      word = clean;
      if (word.empty()) continue;
    }
    const auto i = static_cast<size_t>(count);
    // The text goes into the slot before the dictionary lookup. When another player's word is not
    // found, the count stays put and the next word takes over the slot. A tutorial bottle keeps
    // such words as plain text.
    message.messageStr[i] = word;
    message.MapEnglishMessageToDictionary(count, RuneMessage::Lower(word));
    if (remote && !message.Word(count)) continue;
    ++count;
  }
  message.messageCurrentWord = count;
}

void ViewMessage::SelectedUpdate(Player* p, float) {
  if (!p) return;
  DialogMenuMgr& m = p->dialog.menuMgr;
  Character* c = CharMgr::GetPlayerCharacter(p);
  // Buttons count only once the box is more than half visible.
  bool close = alpha > 0.5f && Idle(p) && (PlayerMgr::GetAccept(p->ID) >= 0 || PlayerMgr::GetCancel(p->ID) >= 0);
  // The box also closes by itself when the character is no longer in the reading animation.
  // Without a character this test is skipped and only the buttons close it.
  if (Idle(p) && c && c->anim.animName != "bottleread") close = true;
  if (!close || !m.DoSpecialTrans(DialogMenuMgr::SPECIAL_DONE)) return;
  // Plays the closing animation only from the reading one, so an animation that has already
  // replaced it is not overridden.
  if (c && c->anim.animName == "bottleread") c->anim.SetAnimation("bottlereadend");
  Sound::PlayCancel();
}

void ViewMessage::SelectedDraw(float scale, float a, float, Player* p) {
  if (!p) return;
  const bool coop = PlayerMgr::HasCoopPlayer();
  // The box sits 175 below the centre, and 275 for the second co-op player. At scale 1 on a screen
  // 1080 high, the first gives a top edge of 540 - 106 + 175 = 609 before the co-op adjustment.
  const Rectangle box =
      CentredBox(p, 1000, 212, 175 + (coop && p->ID != GameState::Program().mainPlayerIdx ? 100 : 0), scale);
  if (!coop) {
    // The box, its corner pieces and an inner frame.
    InterfaceRender::DrawRect(box, a * 0.9f);
    DrawCorners(box, a * 0.45f, scale);
    const int inset = static_cast<int>(24 * scale);
    InterfaceRender::DrawRect(Rectangle(box.X + inset, box.Y + inset, box.Width - 2 * inset, box.Height - 2 * inset),
                              a * 0.5f, 1);
  } else {
    // In co-op the two screens' messages stand on a dark cloud instead.
    InterfaceRender::DrawGlow(box.Center(), Vector2(9, 2) * scale, 0, 0, 0, a);
  }
  if (message.messageCurrentWord == 0) {
    static TextBuilder text;
    text = Text::FromUtf8(title);
    Text::DrawText(text, Vector2(static_cast<float>(box.Center().X), static_cast<float>(box.Y) + 100 * scale),
                   Color(1.0f, 1.0f, 1.0f, a / 2), 0.6f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
  }
  // The words are laid out in an area raised by 40, while the button prompt is placed from the
  // box's own lower right corner. The fade of 1 shows them in full, as there is no earlier message
  // to blend with.
  const Rectangle inner(box.X, box.Y - static_cast<int>(40 * scale), box.Width, box.Height);
  message.Draw(p, inner, 2, a, 1, scale);
  TextBuilder glyph(1, Text::CHAR_A);
  Text::DrawText(glyph,
                 Vector2(static_cast<float>(box.Right()) - 30 * scale, static_cast<float>(box.Bottom()) - 30 * scale),
                 Color(1.0f, 1.0f, 1.0f, a), 0.5f * scale, Text::ALIGN_CENTER, p, Text::REPLACE_ICONS_MENU);
}
