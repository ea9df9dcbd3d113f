// The UI string table reader over arbitrary bytes: it may only fail with
// DataError, a failed read leaves the table as it was, and a table it
// accepts writes back to bytes that read to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/FileMgr.h"
#include "base/GameConsole.h"
#include "content/DialogMgr.h"
#include "tools/formats/StringsWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameConsole::SetSink([](std::string_view) {});  // a short table is logged
  DialogMgr mgr;
  mgr.locStrings.resize(1);
  mgr.locStrings[0].orig = "kept";
  BinaryReader r(std::vector<uint8_t>(data, data + size), "strings.ztx");
  try {
    mgr.ReadLocText(r);
  } catch (const DataError&) {
    if (mgr.locStringsLoaded || mgr.locStrings.size() != 1 || mgr.locStrings[0].orig != "kept") std::abort();
    return 0;
  }
  std::vector<uint8_t> bytes = StringsWriter::ToBytes(mgr.locStrings);
  DialogMgr again;
  BinaryReader r2(bytes, "strings.ztx");
  again.ReadLocText(r2);
  if (StringsWriter::ToBytes(again.locStrings) != bytes) std::abort();
  return 0;
}
