#include "platform/content/Image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// stb_image allocates as it goes and grows its inflate buffer for as long as
// the compressed stream runs, so a small image whose data inflates to a
// gigabyte would cost a gigabyte. Each decode sets a cap from the image's
// size; an allocation above it fails, and stb_image gives up cleanly.
thread_local size_t t_allocCap = SIZE_MAX;
thread_local bool t_capHit = false;

// Large blocks (the inflated stream, the pixels: a 2048 x 3584 sheet takes
// 28 MiB twice) come from mappings of their own that ask for huge pages, so
// the kernel fills them a few dozen faults at a time rather than seven
// thousand; smaller ones come from the heap. Every block starts with its
// size and how it was made, for realloc and free.
struct BlockHead {
  size_t size;    // bytes asked for
  size_t mapped;  // length of its own mapping, 0 for a heap block
};
constexpr size_t kHead = sizeof(BlockHead);  // 16: keeps malloc's alignment
constexpr size_t kMappedFrom = size_t(1) << 20;

BlockHead* HeadOf(void* p) { return reinterpret_cast<BlockHead*>(static_cast<char*>(p) - kHead); }

void* BlockAlloc(size_t n) {
  if (n >= kMappedFrom) {
    const size_t length = n + kHead;
    void* m = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    madvise(m, length, MADV_HUGEPAGE);  // a hint: without huge pages it works all the same
    *static_cast<BlockHead*>(m) = {n, length};
    return static_cast<char*>(m) + kHead;
  }
  void* m = std::malloc(n + kHead);
  if (!m) return nullptr;
  *static_cast<BlockHead*>(m) = {n, 0};
  return static_cast<char*>(m) + kHead;
}

void BlockFree(void* p) {
  if (!p) return;
  BlockHead* head = HeadOf(p);
  if (head->mapped)
    munmap(head, head->mapped);
  else
    std::free(head);
}

void* BlockRealloc(void* p, size_t n) {
  if (!p) return BlockAlloc(n);
  BlockHead* head = HeadOf(p);
  if (!head->mapped && n < kMappedFrom) {
    void* m = std::realloc(head, n + kHead);
    if (!m) return nullptr;
    static_cast<BlockHead*>(m)->size = n;
    return static_cast<char*>(m) + kHead;
  }
  void* grown = BlockAlloc(n);
  if (!grown) return nullptr;
  std::memcpy(grown, p, std::min(n, head->size));
  BlockFree(p);
  return grown;
}

void* CappedMalloc(size_t n) {
  if (n > t_allocCap) {
    t_capHit = true;
    return nullptr;
  }
  return BlockAlloc(n);
}

void* CappedRealloc(void* p, size_t n) {
  if (n > t_allocCap) {
    t_capHit = true;
    return nullptr;
  }
  return BlockRealloc(p, n);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS MaxImageSide
#define STBI_MALLOC(n) CappedMalloc(n)
#define STBI_REALLOC(p, n) CappedRealloc(p, n)
#define STBI_FREE(p) BlockFree(p)
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

static_assert(sizeof(Color) == 4, "Color must be four packed bytes");

namespace {

uint32_t Be32(const std::vector<uint8_t>& b, size_t o) {
  return uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3];
}

// The bytes stb_image may be handed: `bytes`, or a copy in `copy` without its
// empty image-data chunks. stb_image copies an IDAT chunk of length 0 that
// comes first from a null buffer (undefined behaviour); such a chunk carries
// nothing, so leaving it out changes no image.
const std::vector<uint8_t>& WithoutEmptyDataChunks(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& copy) {
  std::vector<std::pair<size_t, size_t>> drop;  // [from, to)
  for (size_t pos = 8; pos + 8 <= bytes.size();) {
    const uint64_t length = Be32(bytes, pos);
    if (length == 0 && std::memcmp(bytes.data() + pos + 4, "IDAT", 4) == 0)
      drop.emplace_back(pos, std::min(pos + 12, bytes.size()));  // with its CRC, when present
    if (std::memcmp(bytes.data() + pos + 4, "IEND", 4) == 0) break;
    if (length + 12 > bytes.size() - pos) break;  // truncated: stb_image reports it
    pos += size_t(length) + 12;
  }
  if (drop.empty()) return bytes;
  copy.clear();
  copy.reserve(bytes.size());
  size_t from = 0;
  for (const auto& [a, b] : drop) {
    copy.insert(copy.end(), bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(a));
    from = b;
  }
  copy.insert(copy.end(), bytes.begin() + std::ptrdiff_t(from), bytes.end());
  return copy;
}

}  // namespace

DecodedPixels DecodePixels(const std::vector<uint8_t>& bytes, const std::string& name) {
  if (bytes.empty()) throw std::runtime_error(name + ": empty file, not a PNG image");
  if (bytes.size() > size_t(INT32_MAX)) throw std::runtime_error(name + ": file too large");
  // The size comes from the header, so a bomb is refused before anything is
  // inflated. The cap allows every buffer stb_image needs for this size (16
  // bits per channel, one filter byte per row, room for one doubling).
  int w = 0, h = 0;
  size_t cap = size_t(1) << 20;  // not a PNG header: stb_image stops at once
  if (ReadPngSize(bytes, w, h)) {
    if (w > MaxImageSide || h > MaxImageSide || int64_t(w) * h > MaxImagePixels)
      throw std::runtime_error(name + ": image of " + std::to_string(w) + " x " + std::to_string(h) +
                               " pixels is larger than the game takes (at most " + std::to_string(MaxImagePixels) +
                               " pixels, " + std::to_string(MaxImageSide) + " a side)");
    cap = 2 * (size_t(w) * size_t(h) * 8 + size_t(h) * 8) + (size_t(1) << 16);
  }
  std::vector<uint8_t> copy;
  const std::vector<uint8_t>& input = WithoutEmptyDataChunks(bytes, copy);
  int channels = 0;
  t_allocCap = cap;
  t_capHit = false;
  stbi_uc* data = stbi_load_from_memory(input.data(), int(input.size()), &w, &h, &channels, 4);
  t_allocCap = SIZE_MAX;
  if (!data) {
    if (t_capHit)
      throw std::runtime_error(name + ": image data inflates to more than a " + std::to_string(w) + " x " +
                               std::to_string(h) + " image holds");
    const char* reason = stbi_failure_reason();
    throw std::runtime_error(name + ": not a usable PNG image (" + (reason ? reason : "unknown error") + ")");
  }
  DecodedPixels image;
  image.width = w;
  image.height = h;
  // Four bytes a pixel in R, G, B, A order: the layout of Color.
  image.pixels.reset(reinterpret_cast<Color*>(data));
  return image;
}

void DecodedPixels::Free::operator()(Color* p) const { stbi_image_free(p); }

Image DecodeImage(const std::vector<uint8_t>& bytes, const std::string& name) {
  const DecodedPixels decoded = DecodePixels(bytes, name);
  Image image;
  image.width = decoded.width;
  image.height = decoded.height;
  image.pixels.assign(decoded.pixels.get(), decoded.pixels.get() + decoded.Count());
  return image;
}

bool ReadPngSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return false;
  const uint32_t w = Be32(bytes, 16), h = Be32(bytes, 20);
  if (w == 0 || h == 0 || w > uint32_t(INT32_MAX) || h > uint32_t(INT32_MAX)) return false;
  width = int(w);
  height = int(h);
  return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    return fail("no picture to write");
  // Encoded in memory first, then written with every step checked: a full
  // disk (or /dev/full) is an error, not a silently short file.
  std::vector<uint8_t> png;
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4))
    return fail("the picture could not be encoded");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  size_t done = 0;
  while (done < png.size()) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return fail(std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return fail(std::strerror(errno));
  return true;
}
