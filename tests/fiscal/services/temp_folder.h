// A private folder under /tmp for one test, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace balcora_test {

class TempFolder {
 public:
  TempFolder() {
    char modelo[] = "/tmp/balcora_fiscal_XXXXXX";
    path_ = ::mkdtemp(modelo);
  }
  ~TempFolder() {
    std::error_code erro;
    std::filesystem::remove_all(path_, erro);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& nome) const { return (path_ / nome).string(); }

  std::string Write(const std::string& nome, const std::string& texto) const {
    const auto caminho = path_ / nome;
    std::filesystem::create_directories(caminho.parent_path());
    std::ofstream(caminho, std::ios::binary) << texto;
    return caminho.string();
  }

  static std::string Read(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

}  // namespace balcora_test
