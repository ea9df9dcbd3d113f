/*
 * Supplies repeatable random numbers, checked file output and a small thread pool, then runs the
 * content build steps on top of them. BuildAll hands one Output to the steps in turn. Byte, text
 * and callback writers go to disk at once, whereas QueuePng only stores the image with its full
 * path. Finish encodes that queue through ParallelFor and must come last, since the destructor
 * writes nothing.
 */
#include <algorithm>
#include <exception>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tools/demo-content/DemoContent.h"

namespace demo {

uint64_t Rng::Next() {
  // The state only steps by a fixed amount, wrapping at 64 bits; the mixing works on the copy z.
  // Changing a constant changes every seeded result.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Rng::Float(float lo, float hi) {
  // 24 random bits give an exact float in [0, 1).
  const float u = static_cast<float>(Next() >> 40) / 16777216.0f;
  return lo + (hi - lo) * u;
}

int Rng::Int(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened to 64 bits because hi - lo can overflow an int. Int(-2, 3) gives span 6, so remainders
  // 0..5 map to -2..3.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
  return lo + static_cast<int>(Next() % span);
}

Output::Output(std::string root) : root_(std::move(root)) {
  // PathOf joins by plain concatenation, so "out" must become "out/".
  if (!root_.empty() && root_.back() != '/') root_ += '/';
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  if (ec) throw std::runtime_error("cannot create " + root_ + ": " + ec.message());
}

Output::~Output() = default;

std::string Output::PathOf(std::string_view rel) const { return root_ + std::string(rel); }

void Output::MakeParent(const std::string& path) {
  const std::filesystem::path p(path);
  if (!p.has_parent_path()) return;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  if (ec) throw std::runtime_error("cannot create " + p.parent_path().string() + ": " + ec.message());
}

void Output::WriteBytes(std::string_view rel, const std::vector<uint8_t>& bytes) {
  const std::string path = PathOf(rel);
  MakeParent(path);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also sets the stream's fail state, so this test covers it too.
  if (!f) throw std::runtime_error("cannot write " + path);
}

void Output::WriteText(std::string_view rel, std::string_view text) {
  WriteBytes(rel, std::vector<uint8_t>(text.begin(), text.end()));
}

void Output::WriteWith(std::string_view rel, const std::function<bool(const std::string&)>& write) {
  const std::string path = PathOf(rel);
  MakeParent(path);
  if (!write(path)) throw std::runtime_error("cannot write " + path);
}

void Output::WritePngNow(std::string_view rel, const Image& image) const {
  const std::string path = PathOf(rel);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec || !WritePng(path, image)) throw std::runtime_error("cannot write " + path);
}

void Output::QueuePng(std::string_view rel, Image image) {
  PendingImage p{PathOf(rel), std::move(image)};
  MakeParent(p.path);
  images_.push_back(std::move(p));
}

void ParallelFor(size_t n, const std::function<void(size_t)>& job) {
  std::atomic<size_t> next{0};
  std::mutex errorMutex;
  std::exception_ptr error;
  auto work = [&] {
    for (;;) {
      // Each index goes to exactly one thread. A throwing job doesn't stop the rest; the first
      // exception caught is kept.
      const size_t k = next.fetch_add(1);
      if (k >= n) return;
      try {
        job(k);
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (!error) error = std::current_exception();
      }
    }
  };
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  // The caller works too, so with 8 threads allowed and n = 3 only two are started.
  // hardware_concurrency may return 0, hence the minimum of 1 above.
  for (unsigned i = 1; i < threads && i < n; ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  // Rethrown only after the joins, because the workers use this function's locals by reference.
  if (error) std::rethrow_exception(error);
}

void Output::Finish() {
  // Largest first, so the workers end together.
  std::vector<size_t> order(images_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return images_[a].image.pixels.size() > images_[b].image.pixels.size();
  });
  ParallelFor(order.size(), [&](size_t k) {
    const PendingImage& p = images_[order[k]];
    if (!WritePng(p.path, p.image)) throw std::runtime_error("cannot write " + p.path);
  });
  // Skipped when a write throws, so the queue then stays filled.
  images_.clear();
}

void BuildAll(const std::string& root) {
  Output out(root);
  BuildStrings(out);
  BuildItems(out);
  BuildWorldData(out);
  BuildCharacters(out);
  BuildSheets(out);
  BuildSounds(out);
  BuildEffects(out);
  BuildMap(out);
  out.Finish();
}

}  // namespace demo
