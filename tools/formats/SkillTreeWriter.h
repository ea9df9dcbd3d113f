#pragma once
// Writes the skill tree (skilltree/data/skilltree.zsx) in the field order the
// game reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "content/SkillTree.h"

class BinaryWriter;

class SkillTreeWriter {
 public:
  // The nodes (ID, max and titleStr are derived on reading and not stored),
  // then the decoration images.
  static void Write(BinaryWriter& writer, const std::vector<SkillNode>& nodes,
                    const std::vector<SkillImg>& imgs);
  static std::vector<uint8_t> ToBytes(const std::vector<SkillNode>& nodes,
                                      const std::vector<SkillImg>& imgs);
  static bool WriteFile(const std::string& path, const std::vector<SkillNode>& nodes,
                        const std::vector<SkillImg>& imgs);
};
