#pragma once
// NPC conversations: the dialog trees a talking character runs with a
// player. The trees, store scripts and their menus come with the NPC
// services.
class Player;

class NPCDialogCatalog {
 public:
  // Will start player p's conversation with NPC character npcIdx (-1: the
  // shrine's own conversation).
  static void Activate(Player*, int) {}
  // Will end player p's conversation.
  static void KillDialog(Player*) {}
};
