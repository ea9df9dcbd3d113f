/*
 * Stores a skill tree as two counted lists in one stream, nodes first and images second. ToBytes
 * runs Write on a local buffer, and WriteFile hands the finished bytes to FileMgr. Fields have no
 * tags, so changing their order or type changes the format.
 */
#include "tools/formats/SkillTreeWriter.h"

#include "base/FileMgr.h"

void SkillTreeWriter::Write(BinaryWriter& w, const std::vector<SkillNode>& nodes,
                            const std::vector<SkillImg>& imgs) {
  w.Write(static_cast<int32_t>(nodes.size()));
  for (const SkillNode& n : nodes) {
    w.Write(n.name);
    // The three text groups follow one another without counts or separators.
    for (const std::string& t : n.title) w.Write(t);
    for (const std::string& t : n.desc) w.Write(t);
    for (const std::string& t : n.baseDesc) w.Write(t);
    w.Write(static_cast<int32_t>(n.type));
    w.Write(static_cast<int32_t>(n.value));
    w.Write(static_cast<int32_t>(n.cost));
    // Both parent slots are written whatever they hold, which keeps the node's field sequence
    // fixed.
    w.Write(static_cast<int32_t>(n.parent[0]));
    w.Write(static_cast<int32_t>(n.parent[1]));
    w.Write(n.loc);
    w.Write(static_cast<int32_t>(n.img));
  }
  w.Write(static_cast<int32_t>(imgs.size()));
  for (const SkillImg& i : imgs) {
    w.Write(static_cast<int32_t>(i.img));
    w.Write(i.loc);
    w.Write(i.rotation);
    w.Write(i.scale);
  }
}

std::vector<uint8_t> SkillTreeWriter::ToBytes(const std::vector<SkillNode>& nodes,
                                              const std::vector<SkillImg>& imgs) {
  BinaryWriter w;
  Write(w, nodes, imgs);
  return w.Bytes();
}

bool SkillTreeWriter::WriteFile(const std::string& path, const std::vector<SkillNode>& nodes,
                                const std::vector<SkillImg>& imgs) {
  return FileMgr::WriteFileAtomic(path, ToBytes(nodes, imgs));
}
