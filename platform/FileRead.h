#pragma once
// Reading a whole file that comes from outside the game (a save, the
// configuration, an input script): opened without blocking, so a FIFO or a
// device that never answers cannot hang the reader, and taken only when it
// is a regular file no larger than the reader allows.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

enum class FileReadResult {
  Ok,
  Unreadable,  // missing, no permission, or a read error
  NotAFile,    // a folder, FIFO, socket or device
  TooLarge,    // over the size the caller allows (also a file that grows past it)
};

// Reads `path` whole into `out` (left untouched unless Ok).
FileReadResult ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes);

// Why a read failed, for a message: "cannot be read", "is not a regular
// file", "is larger than N bytes". Empty for Ok.
std::string FileReadProblem(FileReadResult result, size_t maxBytes);

// Reads what is left of an open stream into `out`: one read of the whole rest
// when the stream can tell its size (a file), piece by piece otherwise. False
// when the stream reports a read error.
bool ReadRestOfStream(std::istream& in, std::vector<uint8_t>& out);
