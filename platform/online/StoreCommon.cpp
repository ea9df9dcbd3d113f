// What every store shares: name checks and the stored form of an entry.
#include <algorithm>
#include <utility>

#include "platform/online/OnlineStore.h"

namespace online {

// Takes 1 to MAX_NAME bytes, each from '!' to '~' and neither brace, so spaces and control
// characters fail. A byte above 127 fails whether char is signed (it is negative, so not above '
// ') or unsigned.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > MAX_NAME) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127 && c != '{' && c != '}'; });
}

// A sum overflows only when both sides have the same sign, so b's sign tells which end was passed:
// INT64_MAX + 1 stays INT64_MAX.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

// Taking away a negative number can only overflow upwards, so the test on b is the reverse of the
// one in SaturatingAdd: 0 - INT64_MIN gives INT64_MAX.
int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? INT64_MAX : INT64_MIN;
  return difference;
}

namespace {

// Lowest byte first on every machine: 258 is stored as 02 01 00 00.
void PutInt(std::string& s, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) s += static_cast<char>((u >> (8 * k)) & 0xff);
}

// The caller must have checked that four bytes remain at `at`. The cast to unsigned char keeps a
// byte of 0x80 or more from spreading its sign over the higher bytes.
int32_t GetInt(std::string_view s, size_t at) {
  uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= uint32_t{static_cast<unsigned char>(s[at + static_cast<size_t>(k)])} << (8 * k);
  return static_cast<int32_t>(u);
}

}  // namespace

StoreCondition OnlineStore::Condition(std::string* detail) const {
  std::lock_guard<std::mutex> hold(conditionLock_);
  if (detail) *detail = conditionDetail_;
  return condition_;
}

void OnlineStore::NoteAnswered(bool write) {
  std::lock_guard<std::mutex> hold(conditionLock_);
  // A read that works says nothing about writes, so a refused write stays on show until a write
  // succeeds.
  if (condition_ == StoreCondition::RefusedWrite && !write) return;
  condition_ = StoreCondition::Fine;
  conditionDetail_.clear();
}

void OnlineStore::NoteUnreachable(const std::string& why) {
  std::lock_guard<std::mutex> hold(conditionLock_);
  condition_ = StoreCondition::Unreachable;
  conditionDetail_ = why;
}

void OnlineStore::NoteRefusedWrite(const std::string& why) {
  std::lock_guard<std::mutex> hold(conditionLock_);
  condition_ = StoreCondition::RefusedWrite;
  conditionDetail_ = why;
}

void OnlineStore::Notice(const std::string& text) {
  std::lock_guard<std::mutex> hold(conditionLock_);
  // noticed_ is not emptied by TakeNotices, so the same text is queued once in the store's life.
  if (noticed_.insert(text).second) notices_.push_back(text);
}

std::vector<std::string> OnlineStore::TakeNotices() {
  std::lock_guard<std::mutex> hold(conditionLock_);
  return std::exchange(notices_, {});
}

// Layout: score (4 bytes), name length (1), name, detail count (1), then 4 bytes a detail; the 6
// in the reserve is the fixed part. Both limits must fit in one byte.
std::string EncodeEntry(int32_t score, const std::string& persona, std::span<const int32_t> details) {
  const std::string name = persona.substr(0, MAX_PERSONA);
  const size_t count = std::min(details.size(), static_cast<size_t>(MAX_DETAILS));
  std::string s;
  s.reserve(6 + name.size() + 4 * count);
  PutInt(s, score);
  s += static_cast<char>(name.size());
  s += name;
  s += static_cast<char>(count);
  for (size_t k = 0; k < count; ++k) PutInt(s, details[k]);
  return s;
}

// Reads what EncodeEntry wrote. On false, `out` may already be partly filled.
bool DecodeEntry(std::string_view bytes, StoredEntry& out) {
  size_t at = 0;
  if (bytes.size() < 5) return false;
  out.score = GetInt(bytes, at);
  at += 4;
  const size_t nameLen = static_cast<unsigned char>(bytes[at++]);
  // The extra byte is the detail count, which must follow the name.
  if (nameLen > MAX_PERSONA || bytes.size() - at < nameLen + 1) return false;
  out.persona.assign(bytes.substr(at, nameLen));
  at += nameLen;
  const size_t count = static_cast<unsigned char>(bytes[at++]);
  // The details must fill the rest exactly, so a cut entry and one with bytes left over both fail.
  if (count > static_cast<size_t>(MAX_DETAILS) || bytes.size() - at != 4 * count) return false;
  out.details.resize(count);
  for (size_t k = 0; k < count; ++k) out.details[k] = GetInt(bytes, at + 4 * k);
  return true;
}

}  // namespace online
