#include "app/core/files/closing_backup.h"

#include <cstdio>
#include <filesystem>

#include "app/core/base/app_errors.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_folders.h"
#include "app/core/data/data_module.h"
#include "app/core/files/data_folder.h"
#include "app/core/files/zip_archive.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string DiaISO(platform::TDateTime dia) {
  const auto partes = platform::DecodeDateTime(dia);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", partes.year, partes.month, partes.day);
  return texto;
}

void CriaPasta(const fs::path& pasta) {
  std::error_code erro;
  fs::create_directories(pasta, erro);
  if (erro || !fs::is_directory(pasta)) throw EInOutError("Não foi possível criar a pasta " + pasta.string());
}

}  // namespace

std::string CopiaSegurancaDados(const TOpcoesBackup& opcoes, platform::TDateTime hoje, const std::string& pasta_trabalho) {
  const fs::path raiz = opcoes.pasta_backup.empty() ? fs::path(pasta_trabalho) : fs::path(opcoes.pasta_backup);
  const fs::path dia = raiz / "backup" / ("bk-" + DiaISO(hoje));
  CriaPasta(raiz / "backup");
  CriaPasta(dia);
  for (const char* nome : {"backup_dados.zip", "backup_xml_nfe.zip", "backup_xml_nfce.zip"}) fs::remove(dia / nome);
  const std::string banco = DatabaseFolder(opcoes.dados);
  // The engine's own backup copies of altered tables are not kept.
  for (const char* mascara : {"*.dbk", "*.ibk", "*.bbk"}) ApagaArquivosMascara(banco, mascara);
  CompactaBancoDados((dia / "backup_dados.zip").string(), banco);
  if (opcoes.copiar_xml) {
    CompactaXML((dia / "backup_xml_nfe.zip").string(), (fs::path(opcoes.dados) / "xml" / "nfe").string());
    CompactaXML((dia / "backup_xml_nfce.zip").string(), (fs::path(opcoes.dados) / "xml" / "nfce").string());
  }
  return dia.string();
}

std::string CopiaSegurancaDados(Tdm& dm, platform::TDateTime hoje) {
  TOpcoesBackup opcoes;
  opcoes.pasta_backup = ValorPath(dm, "BACKUP_Pasta");
  opcoes.dados = ValorPath(dm, "dados");
  opcoes.copiar_xml = TextoParaBool(ValorPath(dm, "BACKUP_Copiar_XML"));
  if (opcoes.pasta_backup.empty()) {
    opcoes.pasta_backup = dm.WorkingFolder().empty() ? fs::current_path().string() : dm.WorkingFolder();
    dm.tblpath.First();
    if (!dm.tblpath.IsEmpty()) {
      dm.tblpath.Edit();
      dm.tblpath.FieldByName("BACKUP_Pasta").SetAsString(opcoes.pasta_backup);
      dm.tblpath.Post();
    }
  }
  return CopiaSegurancaDados(opcoes, hoje, opcoes.pasta_backup);
}

}  // namespace app
