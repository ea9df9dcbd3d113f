/*
 * Answers the menus' key queries by forwarding them to PlayerMgr, and composes the button-hint
 * texts from input glyphs and localized strings.
 */
#include "menu/MenuKeys.h"

#include "content/LocStrings.h"
#include "hud/Text.h"
#include "menu/MenuLevel.h"
#include "player/PlayerMgr.h"
#include "services/InputMapping.h"

int MenuKeys::GetUp(int owner) const { return PlayerMgr::GetUp(owner); }
int MenuKeys::GetDown(int owner) const { return PlayerMgr::GetDown(owner); }
int MenuKeys::GetLeft(int owner) const { return PlayerMgr::GetLeft(owner); }
int MenuKeys::GetRight(int owner) const { return PlayerMgr::GetRight(owner); }
int MenuKeys::GetAccept(int owner) const { return PlayerMgr::GetAccept(owner); }
int MenuKeys::GetCancel(int owner) const { return PlayerMgr::GetCancel(owner); }
int MenuKeys::GetAcceptGamepadIdx() { return PlayerMgr::GetAcceptGamepadIdx(true); }

// The texts are stored as built, so a changed language or glyph shows only after another call.
void BottomRightMessage::Init() {
  BottomRightMessageState& hints = State();
  hints.strings[0] = InputMapping::GlyphText(Text::CHAR_A) + " " + LocStrings::GetLocStr(222);
  hints.strings[1] = InputMapping::GlyphText(Text::CHAR_B) + " " + LocStrings::GetLocStr(99);
  // No label follows this glyph, only a space on each side.
  hints.strings[2] = " " + InputMapping::GlyphText(Text::CHAR_A) + " ";
}
