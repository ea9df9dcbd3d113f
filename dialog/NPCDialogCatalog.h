#pragma once
// NPC conversations over the dialog trees: starting one, running a node
// (prechecks, text, options, store script), going on after the last page,
// the chosen option, gifts and creeds. No state of its own: a conversation
// lives in the player's talk box (PlayerDialog) and dialog menus. Main
// thread only.
#include <string>
#include <string_view>
#include <vector>

class Player;
struct DialogNode;
struct NPCDialog;

class NPCDialogCatalog {
 public:
  // Bound on the precheck jumps of one node (a cycle in the data is cut
  // there).
  static constexpr int MAX_PRECHECK_JUMPS = 64;

  // Starts player p's conversation with NPC character npcIdx: the player
  // stops, the NPC turns to the player, the player is pushed to 100 px, and
  // the opening node runs ("talk", or the node for the player's standing).
  static void Activate(Player* p, int npcIdx);
  // Runs node nodeIdx of dialog dialogIdx (indices out of range: nothing).
  static void DoDialog(int dialogIdx, int nodeIdx, Player* p, int npcIdx);
  // The talk box's last page has gone.
  static void FinishDialog(Player* p);
  // Ends player p's conversation.
  static void KillDialog(Player* p);
  // The option with this English text was chosen on level 14.
  static void QuestionSelect(Player* p, std::string_view englishText);
  // p joins creed `creed` (every other creed level 0).
  static void SetPlayerCreed(Player* p, int creed);
  // Gives p the item `id` (into the world above the player when the
  // inventory is full); creed icons join their creed, a brand starts the
  // rune scene.
  static void GiveItem(Player* p, std::string_view id);

  // The node a precheck chain leads to from nodeIdx: each pair whose flag
  // the main player holds jumps to its goto node when that exists, and the
  // new node's pairs apply in turn; a chain longer than MAX_PRECHECK_JUMPS
  // or one that comes back to a node is cut with a console line.
  static int ResolvePrechecks(const NPCDialog& dialog, int nodeIdx);
  // The opening node of a dialog for player p talking to a character that
  // stands in shrine `shrine` (-1 none).
  static int GetOpeningNode(const NPCDialog& dialog, const Player& p, int shrine);
  // The dialog a conversation runs (dialogIdx out of range: null).
  static const NPCDialog* GetDialog(int dialogIdx);
};

class NPCStore {
 public:
  // Runs a store script: a service level, a shop of the listed stock, or a
  // scripted event.
  static void DoStore(Player* p, const std::vector<std::string>& script);
  // The shop's stock from a store script: entries "N:id" at creed level N
  // and above, "flag|id" when the main player holds the flag, "id" always;
  // each item once; entries with a blank are directives.
  static std::vector<std::string> GetStock(const std::vector<std::string>& script, int creedLevel);
  // The creed level a shop uses: the main player's level in the creed of
  // the shrine the talking player's character stands in (0 for none and
  // for levels not above 0).
  static int GetStoreCreedLevel(const Player* p);
  // The scripted stabbing of the talking NPC.
  static void DoCaptainStabbing(Player* p);
};
