/*
 * Reads and writes little-endian binary data in memory and moves whole files to and from disk.
 * BinaryReader owns a copy of the bytes and a position; its reads check the bytes left before they
 * advance, and failures go through Fail, which throws with the source name and offset.
 * BinaryWriter appends the matching encoding to a byte vector. FileMgr keeps one shared current
 * reader, replaced by Open and dropped by Close. WriteFileAtomic writes a temporary file and
 * renames it over the target, and RemoveTemporaryFiles clears up those an interrupted write left
 * behind.
 */
#include "base/FileMgr.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/GameConsole.h"

namespace {

std::string ErrnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

}  // namespace

// ---------------------------------------------------------------------------
// Errors

DataError::DataError(const std::string& source, size_t offset, const std::string& problem)
    : std::runtime_error(source + ": " + problem + " at offset " + std::to_string(offset)),
      source_(source),
      offset_(offset) {}

FileNotFoundError::FileNotFoundError(const std::string& path)
    : std::runtime_error(path + ": file not found or unreadable") {}

// ---------------------------------------------------------------------------
// BinaryReader

BinaryReader::BinaryReader(std::vector<uint8_t> bytes, std::string name)
    : data_(std::move(bytes)), name_(std::move(name)) {}

// Loads the whole file at once; the path becomes the name that later read errors report.
BinaryReader BinaryReader::FromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!FileMgr::ReadFile(path, bytes)) throw FileNotFoundError(path);
  return BinaryReader(std::move(bytes), path);
}

// Never returns. The reported offset is the current pos_, so a caller that has already read the
// bad value sets pos_ back to its start first.
void BinaryReader::Fail(const std::string& problem) const {
  throw DataError(name_, pos_, problem);
}

// Compares with the bytes left instead of adding n to pos_, so a huge n cannot wrap around and
// pass.
void BinaryReader::Need(size_t n) const {
  if (n > Remaining()) {
    Fail("unexpected end of data (needs " + std::to_string(n) + " bytes, " +
         std::to_string(Remaining()) + " left)");
  }
}

uint8_t BinaryReader::ReadByte() {
  Need(1);
  return data_[pos_++];
}

int8_t BinaryReader::ReadSByte() { return static_cast<int8_t>(ReadByte()); }

bool BinaryReader::ReadBoolean() { return ReadByte() != 0; }

uint16_t BinaryReader::ReadUInt16() {
  Need(2);
  // Built from single bytes, so neither the host's byte order nor alignment matters: 34 12 (hex)
  // gives 0x1234.
  const uint8_t* p = data_.data() + pos_;
  pos_ += 2;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int16_t BinaryReader::ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }

uint32_t BinaryReader::ReadUInt32() {
  Need(4);
  const uint8_t* p = data_.data() + pos_;
  pos_ += 4;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t BinaryReader::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

uint64_t BinaryReader::ReadUInt64() {
  Need(8);
  const uint8_t* p = data_.data() + pos_;
  pos_ += 8;
  uint64_t v = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

int64_t BinaryReader::ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }

float BinaryReader::ReadSingle() {
  uint32_t bits = ReadUInt32();
  // Copies the bit pattern; a pointer cast would break the aliasing rules.
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double BinaryReader::ReadDouble() {
  uint64_t bits = ReadUInt64();
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

Vector2 BinaryReader::ReadVector2() {
  Need(8);  // both floats or neither
  float x = ReadSingle();
  float y = ReadSingle();
  return Vector2(x, y);
}

std::string BinaryReader::ReadString() {
  // pos_ stays at the length prefix until the whole string is read, so
  // every failure is reported at the string's start.
  // 7 bits per byte, low bits first, at most 5 bytes.
  uint64_t len = 0;
  size_t p = pos_;
  for (int i = 0;; ++i) {
    if (i == 5) Fail("string length prefix longer than 5 bytes");
    if (p >= data_.size()) Fail("unexpected end of data in a string length");
    const uint8_t b = data_[p++];
    // Example: the bytes AC 02 (hex) give 0x2C + (2 << 7) = 44 + 256 = 300.
    len |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) break;
  }
  // Five groups of 7 bits can hold 35 bits, hence the 64-bit len and this limit before it is used
  // as a size.
  if (len > static_cast<uint64_t>(INT32_MAX)) {
    Fail("string length " + std::to_string(len) + " too large");
  }
  const size_t left = data_.size() - p;
  if (len > left) {
    Fail("string length " + std::to_string(len) + " exceeds the " + std::to_string(left) +
         " bytes left");
  }
  std::string s(reinterpret_cast<const char*>(data_.data() + p), static_cast<size_t>(len));
  pos_ = p + static_cast<size_t>(len);
  return s;
}

std::vector<uint8_t> BinaryReader::ReadBytes(size_t n) {
  // Must come first: the iterator range below is only valid when n bytes are left.
  Need(n);
  std::vector<uint8_t> out(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                           data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return out;
}

// Reads an element count and rejects one that the remaining data could not hold, so a caller can
// size its storage from the result without a corrupt count asking for gigabytes.
int32_t BinaryReader::ReadCount(size_t minBytesPerElement) {
  // Zero would divide by zero below.
  if (minBytesPerElement == 0) minBytesPerElement = 1;
  const size_t start = pos_;
  int32_t n = ReadInt32();
  if (n < 0) {
    pos_ = start;
    Fail("negative count " + std::to_string(n));
  }
  // The elements must fit in what is left; compare without multiplying so
  // no product can overflow.
  const size_t left = Remaining();
  // Example: with 10 bytes left and at least 4 per element, 10 / 4 = 2, so a count of 3 fails.
  if (static_cast<uint64_t>(n) > left / minBytesPerElement) {
    pos_ = start;
    Fail("count " + std::to_string(n) + " too large for the " + std::to_string(left) +
         " bytes left");
  }
  return n;
}

int32_t BinaryReader::ReadNonZeroCount(size_t minBytesPerElement, const char* what) {
  const size_t start = pos_;
  const int32_t n = ReadCount(minBytesPerElement);
  if (n == 0) {
    // ReadCount has moved past the count; go back so the error points at it.
    pos_ = start;
    Fail(std::string("no ") + (what ? what : "records") + " (count 0)");
  }
  return n;
}

// Both bounds are allowed values. On failure the position returns to the value, so the error gives
// its offset.
int32_t BinaryReader::ReadInt32InRange(int32_t lo, int32_t hi, const char* what) {
  const size_t start = pos_;
  int32_t v = ReadInt32();
  if (v < lo || v > hi) {
    pos_ = start;
    Fail(std::string(what ? what : "value") + " " + std::to_string(v) + " out of range [" +
         std::to_string(lo) + ", " + std::to_string(hi) + "]");
  }
  return v;
}

void BinaryReader::ExpectEnd() const {
  if (!AtEnd()) Fail(std::to_string(Remaining()) + " bytes after the end of the data");
}

void BinaryReader::Seek(size_t pos) {
  // A position equal to the size is allowed: it is the end, where nothing is left to read.
  if (pos > data_.size()) {
    Fail("seek to " + std::to_string(pos) + " past the end (" + std::to_string(data_.size()) +
         " bytes)");
  }
  pos_ = pos;
}

// ---------------------------------------------------------------------------
// BinaryWriter

void BinaryWriter::Write(uint8_t v) { bytes_.push_back(v); }

void BinaryWriter::WriteSByte(int8_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }

void BinaryWriter::Write(bool v) { bytes_.push_back(v ? 1 : 0); }

void BinaryWriter::Write(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void BinaryWriter::Write(int16_t v) { Write(static_cast<uint16_t>(v)); }

void BinaryWriter::Write(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void BinaryWriter::Write(int32_t v) { Write(static_cast<uint32_t>(v)); }

void BinaryWriter::Write(uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void BinaryWriter::Write(int64_t v) { Write(static_cast<uint64_t>(v)); }

void BinaryWriter::Write(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Write(bits);
}

void BinaryWriter::Write(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Write(bits);
}

void BinaryWriter::Write(Vector2 v) {
  Write(v.X);
  Write(v.Y);
}

void BinaryWriter::Write(std::string_view s) {
  // The reader accepts at most INT32_MAX bytes; never write what it rejects.
  if (s.size() > static_cast<size_t>(INT32_MAX)) {
    throw std::length_error("BinaryWriter: string longer than INT32_MAX bytes");
  }
  Write7BitEncodedInt(bytes_, static_cast<uint32_t>(s.size()));
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void BinaryWriter::WriteBytes(const void* p, size_t n) {
  if (n == 0) return;
  const uint8_t* b = static_cast<const uint8_t*>(p);
  bytes_.insert(bytes_.end(), b, b + n);
}

void BinaryWriter::Write7BitEncodedInt(std::vector<uint8_t>& out, uint32_t v) {
  // Low 7 bits first, the top bit marking that more follow: 300 is written as AC (hex), then 300
  // >> 7 = 2 as 02. Zero still writes one byte.
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

// ---------------------------------------------------------------------------
// FileMgr

BinaryReader* FileMgr::reader = nullptr;
std::unique_ptr<BinaryReader> FileMgr::current_;

void FileMgr::Open(const std::string& path) {
  // Read first, so a failed open leaves no half-replaced reader behind.
  auto next = std::make_unique<BinaryReader>(BinaryReader::FromFile(path));
  // Destroys the previous reader, so pointers taken from `reader` before this call are no longer
  // valid.
  current_ = std::move(next);
  reader = current_.get();
}

void FileMgr::Close() {
  // Cleared before the owner frees the object, so it never points at a destroyed reader.
  reader = nullptr;
  current_.reset();
}

bool FileMgr::ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  // SIZE_MAX stands for no size limit.
  return ReadFile(path, out, SIZE_MAX) == FileReadResult::Ok;
}

FileReadResult FileMgr::ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  return ReadRegularFile(path, out, maxBytes);
}

namespace {

// Writes all of [data, data + size) to fd; false with errno set on failure.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal arrived before anything was written; try the same bytes again.
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept only part of the data, so continue with the rest.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Together with the process id it makes temporary names unique, also between threads of one
// process.
std::atomic<unsigned> tempCounter{0};

}  // namespace

// Must match the names WriteFileAtomic builds. Example: "a.dat.tmp123_4" splits at ".tmp" into the
// target "a.dat" and the digit groups "123" and "4".
bool FileMgr::IsTemporaryFileName(std::string_view name) {
  // <target>.tmp<digits>_<digits>
  const size_t at = name.rfind(".tmp");
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view rest = name.substr(at + 4);
  const size_t sep = rest.find('_');
  // Both groups must be non-empty, because the digit check below accepts an empty text.
  if (sep == std::string_view::npos || sep == 0 || sep + 1 == rest.size()) return false;
  auto digits = [](std::string_view d) {
    for (char ch : d)
      if (ch < '0' || ch > '9') return false;
    return true;
  };
  return digits(rest.substr(0, sep)) && digits(rest.substr(sep + 1));
}

// Deletes regular files by name pattern alone, whichever process made them, so it must not run
// while a write into the folder is in progress. A folder that cannot be opened ends the loop at
// once, and a file that cannot be removed is skipped without a message.
void FileMgr::RemoveTemporaryFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::directory_entry& e = *it;
    const std::string name = e.path().filename().string();
    std::error_code fileEc;
    if (!IsTemporaryFileName(name) || !e.is_regular_file(fileEc)) continue;
    if (fs::remove(e.path(), fileEc))
      GameConsole::WriteLine("Removed " + e.path().string() + ", left by an interrupted write.");
  }
}

void FileMgr::IgnoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

// Replaces the target in one step: write a temporary file, flush it, close it, rename it. Any
// failure before the rename takes effect leaves the old file as it was, logs one line and returns
// false. A size of 0 produces an empty file.
bool FileMgr::WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  namespace fs = std::filesystem;
  // Past a file-size limit the system would end the process with SIGXFSZ in
  // the middle of the write; ignored, the write fails with EFBIG instead and
  // the temporary file is removed below. (The game ignores it from start-up;
  // the tools that write with this only from their first write.)
  IgnoreFileSizeLimitSignal();
  const fs::path target(path);
  // True for an empty path or one that ends in a slash.
  if (target.filename().empty()) {
    GameConsole::WriteLine("WriteFileAtomic: not a file name: " + path);
    return false;
  }
  const fs::path parent = target.parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    // A folder that already exists is not an error.
    fs::create_directories(parent, ec);
    if (ec) {
      GameConsole::WriteLine("WriteFileAtomic: cannot create folder for " + path + ": " +
                             ec.message());
      return false;
    }
  }

  // The temporary file sits beside the target so the rename stays on one
  // file system and replaces the old file in one step.
  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tempPath = path + ".tmp" + std::to_string(::getpid()) + "_" +
               std::to_string(tempCounter.fetch_add(1, std::memory_order_relaxed));
    // O_EXCL refuses a name that already exists, so another write's file is never overwritten.
    // Only that case (EEXIST) tries the next counter value, up to 16 times; any other error ends
    // the loop.
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    GameConsole::WriteLine("WriteFileAtomic: cannot create a temporary file for " + path + ": " +
                           ErrnoText(errno));
    return false;
  }

  const char* step = nullptr;
  // The flush has to succeed before the rename; otherwise a power cut could leave the target's
  // name on data that never reached the disk.
  if (!WriteAll(fd, static_cast<const uint8_t*>(data), size)) {
    step = "write";
  } else if (::fsync(fd) != 0) {
    step = "flush";
  }
  // Saved now, because close and unlink below may change errno.
  int err = step ? errno : 0;
  // Closed whatever happened before, so the descriptor is not leaked; a close error counts only
  // when no earlier step failed, which keeps the first cause in the message.
  if (::close(fd) != 0 && !step) {
    step = "close";
    err = errno;
  }
  if (!step && ::rename(tempPath.c_str(), path.c_str()) != 0) {
    step = "rename";
    err = errno;
  }
  if (step) {
    ::unlink(tempPath.c_str());
    GameConsole::WriteLine("WriteFileAtomic: " + std::string(step) + " failed for " + path + ": " +
                           ErrnoText(err));
    return false;
  }

  // Make the rename itself durable; a failure here leaves a complete file
  // either way, so it is not reported.
  int dirFd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}
