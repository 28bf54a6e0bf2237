/*
 * Stands in for a print queue by writing each job as a numbered file in a folder. Enviar finds the
 * highest number in use, creates the next file exclusively and writes the data; Impressoras goes
 * the other way and reads printer names back from the file names. The folder holds all the state
 * except ultimo_, so both scan it on every call.
 */
#include "platform/spool/folder_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

bool Permitido(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// The number a job file starts with ("012-x.bin" gives 12); -1 for other
// files.
long long NumeroDoArquivo(const std::string& nome) {
  // Stopping at 18 digits keeps n within a long long. A longer number then has a digit where the
  // "-" must be, and the file is treated as not being a job.
  std::size_t i = 0;
  long long n = 0;
  while (i < nome.size() && nome[i] >= '0' && nome[i] <= '9' && i < 18)
    n = n * 10 + (nome[i++] - '0');
  if (i == 0 || i >= nome.size() || nome[i] != '-') return -1;
  return n;
}

std::string ComTresDigitos(long long n) {
  std::string texto = std::to_string(n);
  if (texto.size() < 3) texto.insert(0, 3 - texto.size(), '0');
  return texto;
}

// Creates the file only when no job took that name first (another process
// writing to the same folder); -1 with EEXIST when one did.
int CriarExclusivo(const std::string& caminho) {
  return ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

// Takes over fd and closes it whether it succeeds or throws; after a failure the partial file is
// removed too. The loop is needed because write may accept only part of the data.
void GravarTudo(int fd, const std::string& dados, const std::string& caminho) {
  std::size_t feito = 0;
  while (feito < dados.size()) {
    const ssize_t n = ::write(fd, dados.data() + feito, dados.size() - feito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The message is taken before close and unlink, which may change errno.
      const std::string erro = std::strerror(errno);
      ::close(fd);
      ::unlink(caminho.c_str());
      throw ESpoolError("Não foi possível gravar o trabalho de impressão \"" + caminho +
                        "\": " + erro);
    }
    feito += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts as well.
  if (::close(fd) != 0) {
    const std::string erro = std::strerror(errno);
    ::unlink(caminho.c_str());
    throw ESpoolError("Não foi possível gravar o trabalho de impressão \"" + caminho +
                      "\": " + erro);
  }
}

}  // namespace

// "São João" gives "S_o_Jo_o". The mapping cannot be reversed, as "A B" and "A_B" both give "A_B",
// and Impressoras returns this form of the name.
std::string NomeImpressoraEmArquivo(const std::string& impressora) {
  std::string nome;
  for (std::size_t i = 0; i < impressora.size(); ++i) {
    const auto c = static_cast<unsigned char>(impressora[i]);
    if (Permitido(c)) {
      nome += static_cast<char>(c);
      continue;
    }
    nome += '_';
    // One "_" per character: the continuation bytes of a UTF-8 sequence
    // add none.
    if (c >= 0xC0)
      while (i + 1 < impressora.size() &&
             (static_cast<unsigned char>(impressora[i + 1]) & 0xC0) == 0x80)
        ++i;
  }
  return nome;
}

void TSpoolPasta::Enviar(const TTrabalhoSpool& trabalho) {
  if (!ImpressoraExiste(trabalho.Impressora)) throw ESpoolError("Impressora não encontrada");
  std::error_code erro;
  fs::create_directories(pasta_, erro);
  if (!fs::is_directory(pasta_, erro))
    throw ESpoolError("A pasta de impressão \"" + pasta_ + "\" não pôde ser criada");
  // Files that are not jobs count as -1, so an empty folder starts at 001. Gaps are not refilled:
  // after 001 and 007 comes 008.
  long long maior = 0;
  for (fs::directory_iterator i(pasta_, erro), fim; !erro && i != fim; i.increment(erro))
    maior = std::max(maior, NumeroDoArquivo(i->path().filename().string()));
  if (erro)
    throw ESpoolError("A pasta de impressão \"" + pasta_ +
                      "\" não pôde ser lida: " + erro.message());
  const std::string sufixo = "-" + NomeImpressoraEmArquivo(trabalho.Impressora) +
                             (trabalho.Tipo == TTipoDadosSpool::PDF ? ".pdf" : ".bin");
  for (long long n = maior + 1;; ++n) {
    const std::string caminho = (fs::path(pasta_) / (ComTresDigitos(n) + sufixo)).string();
    const int fd = CriarExclusivo(caminho);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0)
      throw ESpoolError("Não foi possível criar o trabalho de impressão \"" + caminho +
                        "\": " + std::strerror(errno));
    GravarTudo(fd, trabalho.Dados, caminho);
    // Set only once the whole file is written; a throw leaves the path of the previous job.
    ultimo_ = caminho;
    return;
  }
}

std::vector<std::string> TSpoolPasta::Impressoras() {
  std::set<std::string> nomes;
  std::error_code erro;
  for (fs::directory_iterator i(pasta_, erro), fim; !erro && i != fim; i.increment(erro)) {
    const std::string nome = i->path().stem().string();
    if (NumeroDoArquivo(nome) < 0) continue;
    // Cut at the first "-" only, so "003-Caixa-2.pdf" gives "Caixa-2". The set drops repeated
    // names and sorts them; a folder that cannot be opened gives an empty list.
    nomes.insert(nome.substr(nome.find('-') + 1));
  }
  return {nomes.begin(), nomes.end()};
}

}  // namespace platform
