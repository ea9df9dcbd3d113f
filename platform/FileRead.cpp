#include "platform/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

FileReadResult ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return FileReadResult::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return FileReadResult::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileReadResult::NotAFile;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return FileReadResult::TooLarge;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return FileReadResult::Unreadable;
    }
    if (n == 0) break;
    // A file that grows while it is read stops here.
    if (static_cast<size_t>(n) > maxBytes - bytes.size()) {
      ::close(fd);
      return FileReadResult::TooLarge;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  out = std::move(bytes);
  return FileReadResult::Ok;
}

std::string FileReadProblem(FileReadResult result, size_t maxBytes) {
  switch (result) {
    case FileReadResult::Ok:
      return "";
    case FileReadResult::Unreadable:
      return "cannot be read";
    case FileReadResult::NotAFile:
      return "is not a regular file";
    case FileReadResult::TooLarge:
      return "is larger than " + std::to_string(maxBytes) + " bytes";
  }
  return "cannot be read";
}

bool ReadRestOfStream(std::istream& in, std::vector<uint8_t>& out) {
  out.clear();
  std::streambuf* buf = in.rdbuf();
  if (!buf) return false;
  const std::streampos here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
  const std::streampos end = buf->pubseekoff(0, std::ios::end, std::ios::in);
  // The size is only a hint for one allocation: a folder opened as a file
  // reports an end far past anything readable, so a size beyond any file
  // this game reads is not trusted.
  constexpr std::streamoff kMostPresized = std::streamoff(1) << 30;
  const bool back = here != std::streampos(-1) && buf->pubseekpos(here, std::ios::in) == here;
  if (back && end != std::streampos(-1) && end > here && end - here <= kMostPresized) {
    out.resize(static_cast<size_t>(end - here));
    const std::streamsize got = buf->sgetn(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
    out.resize(static_cast<size_t>(std::max<std::streamsize>(got, 0)));
  }
  // What the size did not cover: a stream without one, or a file that grew.
  char chunk[65536];
  for (std::streamsize n; (n = buf->sgetn(chunk, sizeof chunk)) > 0;) out.insert(out.end(), chunk, chunk + n);
  return !in.bad();
}
