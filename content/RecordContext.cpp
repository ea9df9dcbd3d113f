/*
 * Remembers which record and field a reader has reached and puts that place into error messages.
 * Record, Name and Field only note the position while reading goes on; Rethrow calls Describe to
 * turn it into text once a DataError has been caught.
 */
#include "content/RecordContext.h"

#include "base/FileMgr.h"

void RecordContext::Record(int level, const char* kind, int index) {
  if (level < 0 || level >= MAX_LEVELS) return;
  Level& l = levels_[static_cast<size_t>(level)];
  // Only the pointer is kept, so the text must outlive the context, as a string literal does.
  l.kind = kind;
  l.index = index;
  l.name.clear();
  depth_ = level + 1;
  field_ = nullptr;
}

void RecordContext::Name(int level, std::string_view name) {
  if (level < 0 || level >= depth_) return;
  levels_[static_cast<size_t>(level)].name.assign(name);
}

void RecordContext::Clear() {
  depth_ = 0;
  field_ = nullptr;
}

std::string RecordContext::Describe() const {
  std::string out;
  for (int i = 0; i < depth_; ++i) {
    const Level& l = levels_[static_cast<size_t>(i)];
    if (!out.empty()) out += ' ';
    out += l.kind ? l.kind : "record";
    out += ' ';
    out += std::to_string(l.index);
    if (!l.name.empty()) {
      out += " \"";
      out += l.name;
      out += '"';
    }
  }
  if (field_) {
    if (!out.empty()) out += ' ';
    out += "field '";
    out += field_;
    out += '\'';
  }
  return out;
}

// With the place "key 2", "a.zox: bad value at offset 9" is cut to "bad value" and becomes "key 2:
// bad value"; source and offset are passed on separately.
void RecordContext::Rethrow(const DataError& e) const {
  // DataError's text is "<file>: <problem> at offset <n>"; take the problem
  // back out so the place can go in front of it.
  std::string_view text = e.what();
  const std::string head = e.Source() + ": ";
  const std::string tail = " at offset " + std::to_string(e.Offset());
  if (text.size() >= head.size() + tail.size() && text.starts_with(head) && text.ends_with(tail)) {
    text = text.substr(head.size(), text.size() - head.size() - tail.size());
  }
  const std::string place = Describe();
  if (place.empty()) throw e;
  throw DataError(e.Source(), e.Offset(), place + ": " + std::string(text));
}
