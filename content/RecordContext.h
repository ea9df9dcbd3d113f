#pragma once
// Where a data reader is inside its file: the record being read (up to three
// nested levels, such as animation 3 "idle", key 12) and the field about to
// be read. The readers wrap a whole file in a try block and re-throw any
// DataError through Rethrow, so a damaged file is reported with the file,
// the record and the field, for example
//   "loot.zlx: category 3 item 12 "iron_ring" field 'value': unexpected end
//    of data (needs 4 bytes, 2 left) at offset 1234".
// Setting the place costs a few stores; the text is only built on failure.
#include <array>
#include <string>
#include <string_view>

class DataError;

class RecordContext {
 public:
  static constexpr int MAX_LEVELS = 3;

  // Enters record `index` of kind `kind` at nesting `level` (0 outermost).
  // Deeper levels and the field are cleared.
  void Record(int level, const char* kind, int index);
  // Names the record at `level` (once its name has been read).
  void Name(int level, std::string_view name);
  // The field about to be read; null for none.
  void Field(const char* field) { field_ = field; }
  // Leaves every record (back at the file's top level).
  void Clear();
  // Number of record levels in use.
  int Depth() const { return depth_; }

  // "animation 3 "idle" key 12 field 'duration'"; empty at the top level
  // with no field.
  std::string Describe() const;
  // Throws a DataError for the same file and offset whose problem has this
  // place in front of it.
  [[noreturn]] void Rethrow(const DataError& e) const;

 private:
  struct Level {
    const char* kind = nullptr;
    int index = 0;
    std::string name;
  };
  std::array<Level, MAX_LEVELS> levels_;
  int depth_ = 0;  // number of levels in use
  const char* field_ = nullptr;
};
