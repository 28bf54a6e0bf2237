/*
 * Answers questions about hosts and connections, and lists, reads and writes files. Two
 * function-local strings hold the only state: the address InternetAtiva probes and an optional
 * computer name. Setting either one changes later answers for the whole process. The connection
 * probes report failure as false, while the two text file routines raise EInOutError.
 */
#include "app/core/base/system_routines.h"

#include <dirent.h>
#include <fnmatch.h>
#include <malloc.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/core/base/app_errors.h"
#include "platform/host_network.h"
#include "platform/text_utils.h"

#ifndef BALCORA_VERSION_TEXT
#define BALCORA_VERSION_TEXT "0.0.0.0"
#endif

namespace app {

namespace {

std::string& EnderecoInternetConfigurado() {
  static std::string endereco = "1.1.1.1";
  return endereco;
}

// The computer name set by the caller (a command-line tool standing in for
// a workstation); empty uses the host's own.
std::string& NomeDoComputadorDefinido() {
  static std::string nome;
  return nome;
}

// Closes the folder however ListaArquivos is left; unique_ptr does not call it for a null pointer,
// so a failed opendir needs no close.
struct TFechaPasta {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::string NomeDoHost(const std::string& ip) { return platform::NomeDoEndereco(ip); }

std::string IPDoHost(const std::string& nome) {
  return platform::PrimeiroIPv4(nome.empty() ? platform::NomeDesteComputador() : nome);
}

std::string IPLocal() { return IPDoHost({}); }

std::string NomeDoComputador() {
  const std::string& definido = NomeDoComputadorDefinido();
  return (definido.empty() ? platform::NomeDesteComputador() : definido).substr(0, 15);
}

void DefinirNomeDoComputador(const std::string& nome) { NomeDoComputadorDefinido() = nome; }

bool TestaConexaoPorta80(const std::string& host) { return platform::ConexaoTCPAbre(host, 80, 200); }

bool TestaConexaoTCP(const std::string& host, int porta, int timeout_ms) {
  return platform::ConexaoTCPAbre(host, porta, timeout_ms);
}

void DefinirEnderecoInternet(const std::string& host) { EnderecoInternetConfigurado() = host; }

const std::string& EnderecoInternet() { return EnderecoInternetConfigurado(); }

// Each try may wait its full 200 ms, so an unreachable address can hold the caller for about 3 x
// 200 = 600 ms; the first success ends the loop.
bool InternetAtiva() {
  for (int tentativa = 0; tentativa < 3; ++tentativa)
    if (TestaConexaoPorta80(EnderecoInternet())) return true;
  return false;
}

std::string VersaoDoPrograma() { return BALCORA_VERSION_TEXT; }

void LiberaMemoria() { ::malloc_trim(0); }

std::vector<std::string> ListaArquivos(const std::string& caminho_com_mascara) {
  const std::filesystem::path caminho(caminho_com_mascara);
  const std::filesystem::path pasta = caminho.has_parent_path() ? caminho.parent_path() : std::filesystem::path(".");
  const std::string mascara = caminho.filename().string();
  std::vector<std::string> nomes;
  std::unique_ptr<DIR, TFechaPasta> d(::opendir(pasta.c_str()));
  if (!d) return nomes;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string nome = e->d_name;
    if (nome.empty() || nome[0] == '.') continue;  // hidden
    if (::fnmatch(mascara.c_str(), nome.c_str(), FNM_CASEFOLD) != 0) continue;
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is listed, while one to a folder or
    // to nothing is not.
    if (::stat((pasta / nome).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    nomes.push_back(nome);
  }
  return nomes;
}

bool GravaArquivoTexto(const std::string& texto, const std::string& arquivo) {
  std::error_code erro;
  // Removing first replaces a symbolic link itself instead of writing through to its target. The
  // result is ignored because a missing file is normal here.
  std::filesystem::remove(arquivo, erro);
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  if (!saida) throw EInOutError("Não foi possível criar o arquivo " + arquivo + ": " + std::strerror(errno));
  saida << texto;
  saida.close();
  // Checked after close, since buffered text may reach the disk only then and a full disk would
  // show up no earlier.
  if (!saida) throw EInOutError("Não foi possível gravar o arquivo " + arquivo);
  return true;
}

std::string LeArquivoTexto(const std::string& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) throw EInOutError("Não foi possível abrir o arquivo " + arquivo);
  const std::string conteudo((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  std::string texto;
  for (const auto& linha : platform::DividirLinhas(conteudo)) texto += linha + "\r\n";
  return texto;
}

}  // namespace app
