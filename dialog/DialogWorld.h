#pragma once
// The dialog/ part of the world (conversations, prompts and messages): a new game or a load
// puts every member back to its default. The world/ folder holds it.
//
// It holds nothing of its own: a conversation's levels, prompts and messages
// live in each player's dialog (Player::dialog and its DialogMenuMgr, the
// players' part), and the boxes they raise in the HUD's queue (the hud/ part).
struct DialogWorld {
  bool operator==(const DialogWorld&) const = default;
};
