#pragma once
// The one bounded binary reader of the game, its matching writer, and the
// shared "current file" of the data readers.
//
// Every data file, save and piece of downloaded data is outside input: each
// read checks the bytes left, and a count or length larger than what remains
// is an error, never an allocation. Errors are thrown as DataError, whose
// message names the file and the byte offset.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileRead.h"
#include "platform/math/Vector.h"

// Bad, truncated or oversize data. what() = "<name>: <problem> at offset <n>".
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& source, size_t offset, const std::string& problem);
  const std::string& Source() const { return source_; }
  size_t Offset() const { return offset_; }
 private:
  std::string source_;
  size_t offset_;
};

// A file that could not be opened (missing, unreadable). what() names the path.
class FileNotFoundError : public std::runtime_error {
 public:
  explicit FileNotFoundError(const std::string& path);
};

class BinaryReader {
 public:
  BinaryReader(std::vector<uint8_t> bytes, std::string name);
  // Reads the whole file; throws FileNotFoundError.
  static BinaryReader FromFile(const std::string& path);

  uint8_t ReadByte();
  int8_t ReadSByte();
  bool ReadBoolean();  // one byte, non-zero is true
  int16_t ReadInt16();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  int64_t ReadInt64();
  uint64_t ReadUInt64();
  float ReadSingle();
  double ReadDouble();
  Vector2 ReadVector2();  // two floats, X then Y
  // 7-bit-encoded byte count (at most 5 bytes, at most INT32_MAX), then
  // that many UTF-8 bytes.
  std::string ReadString();
  std::vector<uint8_t> ReadBytes(size_t n);
  // An int32 element count for a list whose elements take at least
  // minBytesPerElement bytes each: negative, or more than the bytes left
  // can hold, is a DataError. minBytesPerElement must be >= 1.
  int32_t ReadCount(size_t minBytesPerElement = 1);
  // The same, for a list the format cannot leave empty: 0 is a DataError
  // ("no <what>") at the count's offset.
  int32_t ReadNonZeroCount(size_t minBytesPerElement, const char* what);
  // An int32 that must lie in [lo, hi].
  int32_t ReadInt32InRange(int32_t lo, int32_t hi, const char* what);

  size_t Position() const { return pos_; }
  size_t Length() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  void Seek(size_t pos);  // DataError past the end
  // A file that ends where its data ends: bytes left over are a DataError
  // at the first of them (a damaged count or a wrong file, not padding).
  void ExpectEnd() const;
  const std::string& Name() const { return name_; }

  // Throws DataError naming this reader's file and the current offset.
  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  void Need(size_t n) const;
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  std::string name_;
};

class BinaryWriter {
 public:
  void Write(uint8_t v);
  void WriteSByte(int8_t v);
  void Write(bool v);
  void Write(int16_t v);
  void Write(uint16_t v);
  void Write(int32_t v);
  void Write(uint32_t v);
  void Write(int64_t v);
  void Write(uint64_t v);
  void Write(float v);
  void Write(double v);
  void Write(Vector2 v);
  void Write(std::string_view s);  // 7-bit length prefix, then the bytes
  void Write(const char* s) { Write(std::string_view(s)); }
  void WriteBytes(const void* p, size_t n);
  static void Write7BitEncodedInt(std::vector<uint8_t>& out, uint32_t v);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// The shared reader of the data readers (one file at a time).
class FileMgr {
 public:
  // Opens an existing file and makes it the current reader; throws
  // FileNotFoundError when it is missing or unreadable.
  static void Open(const std::string& path);
  static void Close();
  static BinaryReader* reader;  // null when no file is open

  // Writes bytes to a temporary file beside `path`, flushes it to disk and
  // renames it over `path`, so the previous file survives a crash or a full
  // disk. Creates missing parent folders. Returns false (and logs) on failure.
  // A file-size limit fails the write with its error (EFBIG) instead of
  // ending the process: the signal the system sends for it is ignored.
  static bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
  static bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteFileAtomic(path, bytes.data(), bytes.size());
  }
  // Past a file-size limit the system ends the process (SIGXFSZ) at the
  // first write that crosses it, a log line as well as a save. Called once
  // at start-up, before anything writes: from then on such a write fails
  // with its error (EFBIG) and the game goes on.
  static void IgnoreFileSizeLimitSignal();
  // The temporary files WriteFileAtomic makes are named
  // "<target>.tmp<process>_<n>". One left behind by a write that was cut
  // short (a crash, a kill) is never a complete file: this removes every
  // such file in `folder`, and nothing else. Errors are ignored.
  static void RemoveTemporaryFiles(const std::string& folder);
  static bool IsTemporaryFileName(std::string_view fileName);
  // Whole file into memory; false when it cannot be read. Only a regular
  // file is read, and it is opened without blocking: a FIFO, a device or a
  // folder in its place is refused at once.
  static bool ReadFile(const std::string& path, std::vector<uint8_t>& out);
  // The same for a file that may hold at most maxBytes: a longer one is not
  // read into memory (TooLarge). The result says why a read failed.
  static FileReadResult ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes);

 private:
  static std::unique_ptr<BinaryReader> current_;
};

// Opens a file as the shared reader and closes it however the read ends.
class FileMgrScope {
 public:
  explicit FileMgrScope(const std::string& path) { FileMgr::Open(path); }
  ~FileMgrScope() { FileMgr::Close(); }
  FileMgrScope(const FileMgrScope&) = delete;
  FileMgrScope& operator=(const FileMgrScope&) = delete;
};
