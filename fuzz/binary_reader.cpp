// Every read of the shared bounded reader over arbitrary bytes. The input is
// both the program and the data: each step takes an operation byte and then
// performs that read on the bytes that follow. Reads may fail only with
// DataError, and a failure must leave the reader inside its data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileMgr.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BinaryReader r(std::vector<uint8_t>(data, data + size), "fuzz.bin");
  // Seek can move backwards; the step limit keeps every input finite.
  const size_t maxSteps = 4 * size + 16;
  for (size_t step = 0; step < maxSteps && !r.AtEnd(); ++step) {
    try {
      switch (r.ReadByte() % 20) {
        case 0: r.ReadByte(); break;
        case 1: r.ReadSByte(); break;
        case 2: r.ReadBoolean(); break;
        case 3: r.ReadInt16(); break;
        case 4: r.ReadUInt16(); break;
        case 5: r.ReadInt32(); break;
        case 6: r.ReadUInt32(); break;
        case 7: r.ReadInt64(); break;
        case 8: r.ReadUInt64(); break;
        case 9: r.ReadSingle(); break;
        case 10: r.ReadDouble(); break;
        case 11: r.ReadVector2(); break;
        case 12: {
          const std::string s = r.ReadString();
          Check(s.size() <= size);
          break;
        }
        case 13: {
          const size_t n = r.ReadUInt16();
          Check(r.ReadBytes(n).size() == n);
          break;
        }
        case 14: {
          const size_t elementSize = r.ReadByte();
          const int32_t n = r.ReadCount(elementSize);
          Check(n >= 0 && static_cast<size_t>(n) <= r.Remaining());
          break;
        }
        case 15: {
          const int32_t v = r.ReadInt32InRange(-1000, 1000, "value");
          Check(v >= -1000 && v <= 1000);
          break;
        }
        case 16: r.Seek(r.ReadUInt16()); break;
        case 17: {
          const size_t skip = r.ReadByte();
          r.Seek(r.Position() + skip);
          break;
        }
        case 18: {
          // A list of strings, the way the data readers read them.
          const int32_t n = r.ReadCount(1);
          for (int32_t i = 0; i < n; ++i) r.ReadString();
          break;
        }
        default: {
          // Whatever a failed read reports must name the file.
          try {
            r.Fail("test failure");
          } catch (const DataError& e) {
            Check(e.Source() == "fuzz.bin" && e.Offset() == r.Position());
          }
          break;
        }
      }
    } catch (const DataError& e) {
      Check(e.Source() == "fuzz.bin");
      Check(e.Offset() <= r.Length());
      break;
    }
    Check(r.Position() <= r.Length());
  }
  return 0;
}
