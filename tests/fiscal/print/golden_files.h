// Golden files of the printing tests. With BALCORA_UPDATE_GOLDEN set in
// the environment a missing or different golden file is written instead of
// failing (review the difference before committing it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fiscal::teste {

inline std::string LerArquivo(const std::filesystem::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares `atual` with the golden file (relative to the fixtures folder).
inline void CompararGolden(const std::string& relativo, const std::string& atual) {
  const std::filesystem::path caminho = std::filesystem::path(BALCORA_FIXTURES_DIR) / relativo;
  const bool existe = std::filesystem::exists(caminho);
  const std::string esperado = existe ? LerArquivo(caminho) : std::string();
  if ((!existe || esperado != atual) && std::getenv("BALCORA_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(caminho.parent_path());
    std::ofstream(caminho, std::ios::binary) << atual;
    return;
  }
  ASSERT_TRUE(existe) << "missing golden file " << relativo;
  EXPECT_EQ(atual, esperado) << "golden file " << relativo;
}

}  // namespace fiscal::teste
