// Whole files in and out, for tests that look at what was stored. A file
// that cannot be read reads as empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& Path);
std::string ReadFileText(const std::filesystem::path& Path);
// A table's data file with the header's time of its last update (eight
// bytes from 63) zeroed: two tables written one after the other differ there.
std::vector<std::uint8_t> ReadDataFileBytes(const std::filesystem::path& Path);
// Replaces the file's content.
void WriteFileBytes(const std::filesystem::path& Path, const std::vector<std::uint8_t>& Bytes);
void WriteFileText(const std::filesystem::path& Path, std::string_view Text);

}  // namespace test_support
