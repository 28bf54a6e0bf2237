#include "app/core/files/data_folder.h"

#include <cstdlib>
#include <filesystem>

#include "app/core/data/data_module.h"
#include "app/core/files/zip_archive.h"

namespace app {

namespace fs = std::filesystem;

std::string ValorPath(Tdm& dm, const std::string& coluna) {
  if (!dm.tblpath.Active()) dm.tblpath.Open();
  dm.tblpath.First();
  if (dm.tblpath.IsEmpty()) return {};
  auto* campo = dm.tblpath.FindField(coluna);
  return campo == nullptr || campo->IsNull() ? std::string() : campo->AsString();
}

std::string PastaDadosPadrao() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    base = fs::path(home) / ".local" / "share";
  else
    base = fs::temp_directory_path();
  return (base / "balcora" / "dados").string();
}

std::string PastaDados(Tdm& dm) {
  std::string pasta = dm.sessao.SessionType() == rovida::TSessionType::stRemote
                          ? ValorPath(dm, "Caminho_Servidor_de_Arquivos")
                          : dm.DatabaseFolderInUse();
  return pasta.empty() ? PastaDadosPadrao() : pasta;
}

void ApagaArquivosMascara(const std::string& pasta, const std::string& mascara) {
  std::error_code erro;
  for (const auto& entrada : fs::directory_iterator(pasta, erro)) {
    if (entrada.is_directory()) continue;
    if (!NomeConfereMascara(entrada.path().filename().string(), mascara)) continue;
    std::error_code ignorado;
    fs::remove(entrada.path(), ignorado);
  }
}

}  // namespace app
