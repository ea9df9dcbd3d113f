/*
 * Writes the table as a row count and then, for each row, the original string followed by its
 * localised strings.
 */
#include "tools/formats/StringsWriter.h"

#include "base/FileMgr.h"

void StringsWriter::Write(BinaryWriter& w, const std::vector<LocPair>& table) {
  w.Write(static_cast<int32_t>(table.size()));
  for (const LocPair& pair : table) {
    w.Write(pair.orig);
    // The number of localised strings is not stored, so the reader must know it.
    for (const std::string& s : pair.locStr) w.Write(s);
  }
}

std::vector<uint8_t> StringsWriter::ToBytes(const std::vector<LocPair>& table) {
  BinaryWriter w;
  Write(w, table);
  return w.Bytes();
}

bool StringsWriter::WriteFile(const std::string& path, const std::vector<LocPair>& table) {
  return FileMgr::WriteFileAtomic(path, ToBytes(table));
}
