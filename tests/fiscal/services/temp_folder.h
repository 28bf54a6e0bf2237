// A private folder for one test (the shared one of tests/support), with the
// writing and reading the fiscal service tests do through it.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace balcora_test {

class TempFolder : public test_support::TempFolder {
 public:
  std::string operator/(const std::string& nome) const { return (Path() / nome).string(); }

  std::string Write(const std::string& nome, const std::string& texto) const {
    const auto caminho = Path() / nome;
    std::filesystem::create_directories(caminho.parent_path());
    test_support::WriteFileText(caminho, texto);
    return caminho.string();
  }

  static std::string Read(const std::string& caminho) { return test_support::ReadFileText(caminho); }
};

}  // namespace balcora_test
