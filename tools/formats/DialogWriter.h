#pragma once
// Writes the NPC dialog trees (dialog/data/dialog.zdx) in the field order
// the game reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "content/DialogMgr.h"

class BinaryWriter;

class DialogWriter {
 public:
  // Texts and scripts are stored with their lines joined by line feeds (an
  // absent text or script as ""); the options fill the five stored option
  // slots in order, the rest stored empty. The `rune` of a dialog is not
  // stored (the reader derives it). Throws std::invalid_argument for a node
  // with more than five options.
  static void Write(BinaryWriter& writer, const std::vector<NPCDialog>& dialogs);
  static std::vector<uint8_t> ToBytes(const std::vector<NPCDialog>& dialogs);
  static bool WriteFile(const std::string& path, const std::vector<NPCDialog>& dialogs);
};
