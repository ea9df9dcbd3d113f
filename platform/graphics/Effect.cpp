/*
 * Keeps shader parameter values on the CPU, finds a shader's uniforms by scanning its text, and
 * ties each effect to a backend program. The constructor that takes source text declares the
 * parameters first, then has the backend compile the program on the main thread. SetValue changes
 * only the parameter's own fields and Apply only records the effect as the device's current one,
 * so a value can reach the backend no sooner than a draw that passes the effect along. The device
 * must outlive its effects, because their destructor still uses it.
 */
#include "platform/graphics/Effect.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "platform/Backend.h"
#include "platform/graphics/GraphicsDevice.h"

// --- parameters ------------------------------------------------------------

void EffectParameter::SetValue(bool v) {
  kind_ = Kind::Bool;
  v_[0] = v ? 1.0f : 0.0f;
  ++version_;
}

void EffectParameter::SetValue(int v) {
  kind_ = Kind::Int;
  v_[0] = float(v);
  ++version_;
}

void EffectParameter::SetValue(float v) {
  kind_ = Kind::Float;
  v_[0] = v;
  ++version_;
}

// Only the first two slots are written; whatever a wider value left in the others stays, so kind_
// tells how much of v_ counts.
void EffectParameter::SetValue(Vector2 v) {
  kind_ = Kind::Vector2;
  v_[0] = v.X;
  v_[1] = v.Y;
  ++version_;
}

void EffectParameter::SetValue(Vector3 v) {
  kind_ = Kind::Vector3;
  v_[0] = v.X;
  v_[1] = v.Y;
  v_[2] = v.Z;
  ++version_;
}

void EffectParameter::SetValue(Vector4 v) {
  kind_ = Kind::Vector4;
  v_[0] = v.X;
  v_[1] = v.Y;
  v_[2] = v.Z;
  v_[3] = v.W;
  ++version_;
}

void EffectParameter::SetValue(const Matrix& m) {
  kind_ = Kind::Matrix;
  std::memcpy(v_, m.Data(), sizeof(v_));
  ++version_;
}

void EffectParameter::SetValue(std::span<const float> values) {
  kind_ = Kind::FloatArray;
  // assign reuses the capacity: no allocation once the array has held as
  // many values.
  array_.assign(values.begin(), values.end());
  ++version_;
}

void EffectParameter::SetValue(Texture2D* texture) {
  kind_ = Kind::Texture;
  texture_ = texture;
  ++version_;
}

Matrix EffectParameter::GetValueMatrix() const {
  Matrix m;
  // Writes through M11 across the whole matrix, so its 16 floats must lie contiguously, in the
  // order Data() gives them.
  std::memcpy(&m.M11, v_, sizeof(v_));
  return m;
}

EffectParameter& EffectParameterCollection::operator[](std::string_view name) {
  if (EffectParameter* p = Find(name)) return *p;
  // Each parameter has its own heap allocation, so references handed out earlier, such as the
  // pointer EffectParameterHandle keeps, stay valid when the vector grows.
  params_.push_back(std::make_unique<EffectParameter>(std::string(name)));
  return *params_.back();
}

namespace {

// The source without its comments (each replaced by a space).
std::string WithoutComments(std::string_view src) {
  std::string out;
  out.reserve(src.size());
  for (size_t i = 0; i < src.size();) {
    if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
      out += ' ';
    } else if (src.compare(i, 2, "/*") == 0) {
      const size_t end = src.find("*/", i + 2);
      i = end == std::string_view::npos ? src.size() : end + 2;
      out += ' ';
    } else {
      out += src[i++];
    }
  }
  return out;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

void EffectParameterCollection::Declare(std::string_view source) {
  // The views below point into this copy, so it has to live until the scan ends; operator[] makes
  // its own string from a name.
  const std::string text = WithoutComments(source);
  const std::string_view src = text;
  size_t at = 0;
  while ((at = src.find("uniform", at)) != std::string_view::npos) {
    const bool whole = (at == 0 || !IsNameChar(src[at - 1])) && at + 7 < src.size() && !IsNameChar(src[at + 7]);
    const size_t end = src.find(';', at);
    if (end == std::string_view::npos) break;
    if (!whole) {
      at += 7;
      continue;
    }
    // "uniform [precision] type name[N], name2;": the names are the words
    // after the type, each maybe followed by an array length.
    std::string_view decl = src.substr(at + 7, end - at - 7);
    std::vector<std::string_view> words;
    std::vector<size_t> lengths;
    for (size_t i = 0; i < decl.size();) {
      if (IsNameChar(decl[i])) {
        size_t j = i;
        while (j < decl.size() && IsNameChar(decl[j])) ++j;
        words.push_back(decl.substr(i, j - i));
        lengths.push_back(0);
        i = j;
      } else if (decl[i] == '[') {
        const size_t close = decl.find(']', i);
        size_t n = 0;
        // Capping after each digit keeps a long number from overflowing. "[12]" goes 1, then 12; a
        // length given by a name, as in "[COUNT]", yields 0 and so reserves nothing.
        for (size_t k = i + 1; k < close && k < decl.size() && std::isdigit(static_cast<unsigned char>(decl[k])); ++k)
          n = std::min<size_t>(n * 10 + size_t(decl[k] - '0'), 4096);
        if (!lengths.empty()) lengths.back() = n;
        i = close == std::string_view::npos ? decl.size() : close + 1;
      } else {
        ++i;
      }
    }
    // Skip the precision qualifier and the type: every word after them that
    // starts a declarator (the first, and each after a comma) is a name.
    size_t first = 0;
    while (first < words.size() && (words[first] == "lowp" || words[first] == "mediump" || words[first] == "highp"))
      ++first;
    // For "highp vec4 a[3], b" the words are highp, vec4, a, b with lengths 0, 0, 3, 0, and first
    // ends at 2, the index of a.
    ++first;  // the type
    size_t word = 0;
    bool expectName = false;
    // Second walk over the same text, in step with words: both walks must split words and skip
    // brackets alike, or word would index the wrong entry.
    for (size_t i = 0; i < decl.size() && word < words.size();) {
      if (IsNameChar(decl[i])) {
        size_t j = i;
        while (j < decl.size() && IsNameChar(decl[j])) ++j;
        if (word == first || (word > first && expectName)) {
          const std::string_view name = words[word];
          if (name.substr(0, 3) != "vi_" && !std::isdigit(static_cast<unsigned char>(name[0]))) {
            EffectParameter& p = (*this)[name];
            if (lengths[word] > 0) p.ReserveArray(lengths[word]);
          }
          expectName = false;
        }
        ++word;
        i = j;
      } else {
        if (decl[i] == ',') expectName = true;
        if (decl[i] == '[') {
          const size_t close = decl.find(']', i);
          i = close == std::string_view::npos ? decl.size() : close + 1;
          continue;
        }
        ++i;
      }
    }
    at = end + 1;
  }
}

EffectParameter* EffectParameterCollection::Find(std::string_view name) const {
  for (const auto& p : params_) {
    if (p->Name() == name) return p.get();
  }
  return nullptr;
}

// --- effects ---------------------------------------------------------------

namespace {
// Atomic, so effects made on different threads still get different numbers; relaxed order is
// enough because only uniqueness matters. Starting at 1 leaves 0 free for an EffectParameterHandle
// that has found nothing yet.
uint64_t NextEffectSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Effect::Effect(GraphicsDevice* device, std::string name, std::string source)
    : device_(device), name_(std::move(name)), source_(std::move(source)), serial_(NextEffectSerial()) {
  // The game sets its parameters while it plays: made now, they cost
  // nothing then.
  Parameters.Declare(source_);
  if (!device_ || !device_->Backend()) return;
  IGraphicsBackend* backend = device_->Backend();
  std::string error;
  // RunOnMainThread leaves only after the call has run or been withdrawn, so the locals captured
  // by reference are alive whenever it runs.
  device_->RunOnMainThread([&] { handle_ = backend->CreateEffect(name_, source_, &error); });
  if (handle_ == 0) throw std::runtime_error("effect " + name_ + " does not compile: " + error);
}

Effect::Effect(GraphicsDevice* device, std::string name)
    : device_(device), name_(std::move(name)), serial_(NextEffectSerial()) {}

Effect::~Effect() {
  if (device_) {
    // Keeps a later draw from using a destroyed effect; it throws "no effect applied" instead.
    if (device_->currentEffect == this) device_->currentEffect = nullptr;
    if (handle_) device_->ReleaseEffect(handle_);
  }
}

void Effect::Apply() {
  if (device_) device_->currentEffect = this;
}

BasicEffect::BasicEffect(GraphicsDevice* device) : Effect(device, "BasicEffect") {}
