// The skill-tree reader over arbitrary bytes: it may only fail with
// DataError, a failed read keeps the old tree, the unlock rule answers for
// every node whatever the stored parent indices and types, and an accepted
// tree writes back to bytes that read to the same tree.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/FileMgr.h"
#include "content/SkillTree.h"
#include "tools/formats/SkillTreeWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SkillTree::State() = {};
  SkillTree::State().nodes.resize(1);
  SkillTree::State().nodes[0].name = "kept";
  BinaryReader r(std::vector<uint8_t>(data, data + size), "skilltree.zsx");
  try {
    SkillTree::Init(r);
  } catch (const DataError&) {
    if (SkillTree::State().nodes.size() != 1 || SkillTree::State().nodes[0].name != "kept") std::abort();
    return 0;
  }
  const int n = static_cast<int>(SkillTree::State().nodes.size());
  for (const SkillNode& node : SkillTree::State().nodes) {
    for (int p : node.parent) {
      if (p < -1 || p >= n) std::abort();  // the reader only accepts parents inside the tree
    }
  }
  struct Stats {
    std::array<int, 500> treeUnlocks{};
    std::array<int, 2> classUnlocks{16, -1};
    std::array<int, 30> itemClass{};
  } stats;
  stats.treeUnlocks[0] = 1;
  for (size_t n = 0; n < SkillTree::State().nodes.size() && n < 2000; n++) {
    SkillTree::GetCanUnlock(static_cast<int>(n), stats, true);
    SkillTreeDraw::GetSkillRect(SkillTree::State().nodes[n].img);
  }
  std::vector<uint8_t> bytes = SkillTreeWriter::ToBytes(SkillTree::State().nodes, SkillTree::State().imgs);
  BinaryReader r2(bytes, "skilltree.zsx");
  SkillTree::Init(r2);
  if (SkillTreeWriter::ToBytes(SkillTree::State().nodes, SkillTree::State().imgs) != bytes) std::abort();
  return 0;
}
