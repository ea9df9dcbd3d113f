/*
 * Flattens the dialog trees into a byte stream: the dialog count, then for each dialog its name,
 * node count and nodes. Options and prechecks inside a node have no stored count; their slots are
 * fixed in number and found by position, so each slot must be written even when unused. The bytes
 * are complete in memory before WriteFile passes them on, so a node that throws leaves the file
 * untouched.
 */
#include "tools/formats/DialogWriter.h"

#include <stdexcept>

#include "base/FileMgr.h"

namespace {

// Breaks go between lines only: "a" and "b" give three characters, while an empty list and a list
// of one empty line both give "".
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); i++) {
    if (i > 0) out.push_back('\n');
    out += lines[i];
  }
  return out;
}

void WriteNode(BinaryWriter& w, const DialogNode& node) {
  // The option loop visits only the fixed slots, so without this test a sixth option would be
  // dropped silently.
  if (node.option.size() > static_cast<size_t>(DialogNode::TOTAL_NODE_OPTIONS)) {
    throw std::invalid_argument("dialog node \"" + node.name + "\" has more than 5 options");
  }
  w.Write(node.name);
  for (const auto& series : node.text) w.Write(series ? JoinLines(series->lines) : std::string());
  for (int o = 0; o < DialogNode::TOTAL_NODE_OPTIONS; o++) {
    NodeOption empty;
    // With two options, slots 2 to 4 are written from the default option.
    const NodeOption& opt = static_cast<size_t>(o) < node.option.size() ? node.option[static_cast<size_t>(o)] : empty;
    for (const std::string& t : opt.text) w.Write(t);
    w.Write(opt.action);
    w.Write(opt.coopAction);
  }
  for (int p = 0; p < DialogNode::TOTAL_PRECHECKS; p++) {
    w.Write(node.precheckFlagStr[static_cast<size_t>(p)]);
    w.Write(node.precheckFlagGoto[static_cast<size_t>(p)]);
  }
  w.Write(node.postSetFlagStr);
  w.Write(node.postGoto);
  w.Write(JoinLines(node.giveScript));
  w.Write(JoinLines(node.storeScript));
}

}  // namespace

void DialogWriter::Write(BinaryWriter& w, const std::vector<NPCDialog>& dialogs) {
  w.Write(static_cast<int32_t>(dialogs.size()));
  for (const NPCDialog& d : dialogs) {
    w.Write(d.name);
    w.Write(static_cast<int32_t>(d.nodeList.size()));
    for (const DialogNode& node : d.nodeList) WriteNode(w, node);
  }
}

std::vector<uint8_t> DialogWriter::ToBytes(const std::vector<NPCDialog>& dialogs) {
  BinaryWriter w;
  Write(w, dialogs);
  return w.Bytes();
}

bool DialogWriter::WriteFile(const std::string& path, const std::vector<NPCDialog>& dialogs) {
  return FileMgr::WriteFileAtomic(path, ToBytes(dialogs));
}
