// The texture-sheet list reader over arbitrary bytes. It may fail only with
// DataError naming the file; a list it accepts has unique names, none of them
// the added "chars", and writes back to a list that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "base/FileMgr.h"
#include "services/Textures.h"
#include "tools/formats/SheetListWriter.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BinaryReader r(std::vector<uint8_t>(data, data + size), "master.zcm");
  std::vector<std::unique_ptr<XTexture>> sheets;
  try {
    sheets = Textures::ReadSheetList(r);
  } catch (const DataError& e) {
    Check(e.Source() == "master.zcm");
    Check(e.Offset() <= size);
    return 0;
  }
  std::unordered_set<std::string> names;
  for (const auto& s : sheets) {
    Check(s->name != Textures::CHARS_NAME);
    Check(names.insert(s->name).second);
  }
  BinaryReader again(SheetListWriter::ToBytes(sheets), "again.zcm");
  auto reread = Textures::ReadSheetList(again);
  Check(reread.size() == sheets.size());
  for (size_t i = 0; i < sheets.size(); ++i) {
    Check(reread[i]->name == sheets[i]->name && reread[i]->type == sheets[i]->type);
    Check(reread[i]->cell.size() == sheets[i]->cell.size());
    for (size_t j = 0; j < sheets[i]->cell.size(); ++j) {
      const auto& a = sheets[i]->cell[j];
      const auto& b = reread[i]->cell[j];
      Check(a.has_value() == b.has_value());
      // Origins may be NaN, which never compares equal: compare the rest.
      if (a) Check(a->name == b->name && a->srcRect == b->srcRect && a->flags == b->flags);
    }
  }
  return 0;
}
