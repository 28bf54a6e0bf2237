#include "app/core/files/zip_archive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/base/app_errors.h"
#include "app/core/base/text_shaping.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kArquivosPorLote = 500;

std::string LeArquivo(const std::string& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  if (!entrada) throw EInOutError("Não foi possível ler o arquivo " + caminho);
  return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

// The folder of "folder/*.xml", "folder\*.*" or of a plain folder.
std::string PastaDaMascara(const std::string& pasta_mascara) {
  std::string texto = pasta_mascara;
  std::replace(texto.begin(), texto.end(), '\\', '/');
  if (texto.find_first_of("*?") != std::string::npos) return fs::path(texto).parent_path().string();
  return texto;
}

bool Confere(const char* nome, const char* mascara) {
  for (; *mascara != '\0'; ++mascara, ++nome) {
    if (*mascara == '*') {
      for (const char* resto = nome;; ++resto) {
        if (Confere(resto, mascara + 1)) return true;
        if (*resto == '\0') return false;
      }
    }
    if (*nome == '\0') return false;
    if (*mascara != '?' && std::tolower(static_cast<unsigned char>(*mascara)) != std::tolower(static_cast<unsigned char>(*nome)))
      return false;
  }
  return *nome == '\0';
}

// An entry name that stays inside the target folder: relative, no ".."
// component, no drive letter.
bool NomeSeguro(const std::string& nome) {
  if (nome.empty() || nome.front() == '/' || nome.front() == '\\') return false;
  if (nome.size() > 1 && nome[1] == ':') return false;
  std::string parte;
  for (std::size_t i = 0; i <= nome.size(); ++i) {
    if (i == nome.size() || nome[i] == '/' || nome[i] == '\\') {
      if (parte == "..") return false;
      parte.clear();
    } else {
      parte += nome[i];
    }
  }
  return true;
}

}  // namespace

bool NomeConfereMascara(const std::string& nome, const std::string& mascara) {
  // "*.*" matches every name, with or without a point, as the shop's masks expect.
  if (mascara == "*.*") return true;
  return Confere(nome.c_str(), mascara.c_str());
}

TArquivoZip::TArquivoZip(const std::string& arquivo) : arquivo_(arquivo) {
  zip_ = zipOpen64(arquivo.c_str(), APPEND_STATUS_CREATE);
  if (zip_ == nullptr) throw EInOutError("Não foi possível criar o arquivo " + arquivo);
}

TArquivoZip::~TArquivoZip() {
  if (zip_ != nullptr) zipClose(static_cast<zipFile>(zip_), nullptr);
}

void TArquivoZip::AdicionaBytes(const std::string& conteudo, const std::string& nome) {
  if (zip_ == nullptr) throw EInOutError("O arquivo " + arquivo_ + " já foi fechado");
  zip_fileinfo info{};
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  auto* zip = static_cast<zipFile>(zip_);
  const bool grande = conteudo.size() >= 0xFFFFFFFFull;
  if (zipOpenNewFileInZip64(zip, nome.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, grande ? 1 : 0) != ZIP_OK ||
      zipWriteInFileInZip(zip, conteudo.data(), static_cast<unsigned>(conteudo.size())) != ZIP_OK ||
      zipCloseFileInZip(zip) != ZIP_OK)
    throw EInOutError("Não foi possível gravar " + nome + " em " + arquivo_);
}

void TArquivoZip::Adiciona(const std::string& caminho, const std::string& nome) { AdicionaBytes(LeArquivo(caminho), nome); }

void TArquivoZip::Fecha() {
  if (zip_ == nullptr) return;
  const int resultado = zipClose(static_cast<zipFile>(zip_), nullptr);
  zip_ = nullptr;
  if (resultado != ZIP_OK) throw EInOutError("Não foi possível fechar o arquivo " + arquivo_);
}

std::vector<std::string> ArquivosDaPasta(const std::string& pasta, const std::vector<std::string>& mascaras) {
  std::vector<std::string> nomes;
  std::error_code erro;
  for (const auto& entrada : fs::directory_iterator(pasta, erro)) {
    if (!entrada.is_regular_file()) continue;
    const std::string nome = entrada.path().filename().string();
    for (const auto& mascara : mascaras)
      if (NomeConfereMascara(nome, mascara)) {
        nomes.push_back(nome);
        break;
      }
  }
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

namespace {

void CompactaPasta(const std::string& arquivo, const std::string& pasta_mascara, const std::vector<std::string>& mascaras) {
  const std::string pasta = PastaDaMascara(pasta_mascara);
  TArquivoZip zip(arquivo);
  for (const auto& nome : ArquivosDaPasta(pasta, mascaras)) zip.Adiciona((fs::path(pasta) / nome).string(), nome);
  zip.Fecha();
}

}  // namespace

void CompactaBancoDados(const std::string& arquivo, const std::string& pasta_mascara) {
  CompactaPasta(arquivo, pasta_mascara, {"*.dat", "*.idx", "*.blb"});
}

void CompactaXML(const std::string& arquivo, const std::string& pasta_mascara) {
  CompactaPasta(arquivo, pasta_mascara, {"*.xml"});
}

std::vector<std::string> CompactaArquivosEmLotes(const std::string& pasta, const std::string& prefixo,
                                                 const std::vector<std::string>& arquivos) {
  std::vector<std::string> lotes;
  for (std::size_t inicio = 0; inicio < arquivos.size(); inicio += kArquivosPorLote) {
    const std::string nome = (fs::path(pasta) / (prefixo + "_" + ZerosEsquerda(static_cast<long long>(lotes.size() + 1), 3) + ".zip")).string();
    TArquivoZip zip(nome);
    const std::size_t fim = std::min(arquivos.size(), inicio + kArquivosPorLote);
    for (std::size_t i = inicio; i < fim; ++i) {
      const fs::path caminho = fs::path(arquivos[i]).is_absolute() ? fs::path(arquivos[i]) : fs::path(pasta) / arquivos[i];
      std::error_code erro;
      fs::path relativo = fs::relative(caminho, pasta, erro);
      if (erro || relativo.empty() || *relativo.begin() == "..") relativo = caminho.filename();
      zip.Adiciona(caminho.string(), relativo.generic_string());
    }
    zip.Fecha();
    lotes.push_back(nome);
  }
  return lotes;
}

std::vector<std::string> ExtraiZip(const std::string& arquivo, const std::string& destino) {
  struct TFechaUnzip {
    unzFile f;
    ~TFechaUnzip() {
      if (f != nullptr) unzClose(f);
    }
  } unzip{unzOpen64(arquivo.c_str())};
  if (unzip.f == nullptr) throw EInOutError("O arquivo " + arquivo + " não é um arquivo zip válido");
  std::vector<std::string> gravados;
  for (int r = unzGoToFirstFile(unzip.f); r == UNZ_OK; r = unzGoToNextFile(unzip.f)) {
    char nome[1024];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(unzip.f, &info, nome, sizeof nome, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw EInOutError("O arquivo " + arquivo + " está danificado");
    const std::string entrada = nome;
    if (!NomeSeguro(entrada)) throw EInOutError("Entrada inválida no arquivo " + arquivo + ": " + entrada);
    std::string relativo = entrada;
    std::replace(relativo.begin(), relativo.end(), '\\', '/');
    const fs::path alvo = fs::path(destino) / relativo;
    if (!relativo.empty() && relativo.back() == '/') {
      fs::create_directories(alvo);
      continue;
    }
    if (unzOpenCurrentFile(unzip.f) != UNZ_OK) throw EInOutError("O arquivo " + arquivo + " está danificado");
    std::string conteudo;
    char bloco[65536];
    int lidos = 0;
    while ((lidos = unzReadCurrentFile(unzip.f, bloco, sizeof bloco)) > 0) conteudo.append(bloco, static_cast<std::size_t>(lidos));
    const int fechou = unzCloseCurrentFile(unzip.f);
    if (lidos < 0 || fechou != UNZ_OK) throw EInOutError("O arquivo " + arquivo + " está danificado: " + entrada);
    fs::create_directories(alvo.parent_path());
    std::ofstream saida(alvo, std::ios::binary | std::ios::trunc);
    saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
    if (!saida) throw EInOutError("Não foi possível gravar " + alvo.string());
    gravados.push_back(alvo.string());
  }
  return gravados;
}

}  // namespace app
