/*
 * Moves whole files between disk and memory in binary mode, so line endings and zero bytes come
 * through unchanged; ReadDataFileBytes adds one step and blanks a time field, which lets two data
 * files be compared byte for byte.
 */
#include "tests/support/file_bytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace test_support {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ReadDataFileBytes(const std::filesystem::path& Path) {
  constexpr std::size_t kLastUpdatedAt = 63;
  std::vector<std::uint8_t> bytes = ReadFileBytes(Path);
  // A file shorter than 63 + 8 = 71 bytes holds no complete field and is returned as read; from 71
  // bytes on, offsets 63 to 70 become zero.
  if (bytes.size() >= kLastUpdatedAt + 8)
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(kLastUpdatedAt), 8, std::uint8_t{0});
  return bytes;
}

std::string ReadFileText(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
}

void WriteFileText(const std::filesystem::path& Path, std::string_view Text) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
}

}  // namespace test_support
