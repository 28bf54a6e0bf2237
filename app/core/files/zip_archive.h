// Zip archives of the shop's files: the database and fiscal XML backups
// and the batches of documents sent to the accountant. Entries are stored
// by their names relative to the archive's base folder (only the files of
// that folder itself). Extraction refuses any entry that would land
// outside its target folder.
#pragma once

#include <string>
#include <vector>

namespace app {

// A new archive (an existing file is replaced); entries are added one by
// one and the archive is complete once closed (the destructor closes it).
class TArquivoZip {
 public:
  explicit TArquivoZip(const std::string& arquivo);
  ~TArquivoZip();
  TArquivoZip(const TArquivoZip&) = delete;
  TArquivoZip& operator=(const TArquivoZip&) = delete;

  // Adds the file under `nome` ("/" separated, relative).
  void Adiciona(const std::string& caminho, const std::string& nome);
  void AdicionaBytes(const std::string& conteudo, const std::string& nome);
  void Fecha();

 private:
  std::string arquivo_;
  void* zip_ = nullptr;
};

// The files of the folder part of `pasta_mascara` ("folder/*.*" or a
// folder) matching any of the masks, in name order.
std::vector<std::string> ArquivosDaPasta(const std::string& pasta, const std::vector<std::string>& mascaras);

// The database's data, index and BLOB files ("*.dat", "*.idx", "*.blb") of
// the folder of `pasta_mascara`.
void CompactaBancoDados(const std::string& arquivo, const std::string& pasta_mascara);
// The "*.xml" files of the folder.
void CompactaXML(const std::string& arquivo, const std::string& pasta_mascara);
// The files in archives of at most 500, folder + "/" + prefix + "_001.zip",
// "_002.zip" ...; their paths in order (none for no files).
std::vector<std::string> CompactaArquivosEmLotes(const std::string& pasta, const std::string& prefixo,
                                                 const std::vector<std::string>& arquivos);

// Extracts every entry into `destino`; EInOutError for an entry with an
// absolute path or a ".." component (nothing of that entry is written) and
// for a damaged archive. The paths written.
std::vector<std::string> ExtraiZip(const std::string& arquivo, const std::string& destino);

// True when the mask ("*" and "?" wildcards) matches the name, ignoring
// the case of ASCII letters.
bool NomeConfereMascara(const std::string& nome, const std::string& mascara);

}  // namespace app
