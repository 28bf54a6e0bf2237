#include "app/core/services/operation_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/core/base/app_errors.h"
#include "app/core/base/system_routines.h"
#include "platform/code_page.h"

namespace app {

namespace {

struct TFechaArquivo {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string Caminho(const std::string& pasta, const std::string& nome) {
  return (std::filesystem::path(pasta) / nome).string();
}

}  // namespace

void GravaLinhaArquivo(const std::string& linha, const std::string& arquivo) {
  std::unique_ptr<std::FILE, TFechaArquivo> f(std::fopen(arquivo.c_str(), "ab"));
  if (!f) throw EInOutError("Não foi possível abrir o arquivo " + arquivo + ": " + std::strerror(errno));
  const std::string bytes = platform::Utf8ToAnsi(linha) + "\r\n";
  const bool escrito = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  if (!escrito || std::fclose(f.release()) != 0)
    throw EInOutError("Não foi possível gravar o arquivo " + arquivo + ": " + std::strerror(errno));
}

std::string LinhaDeLog(platform::TDateTime quando, const std::string& computador, const std::string& mensagem,
                       const std::string& operador) {
  const auto p = platform::DecodeDateTime(quando);
  char tempo[32];
  std::snprintf(tempo, sizeof tempo, "%02d-%02d-%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour, p.minute,
                p.second);
  return std::string(tempo) + ":" + computador + ":" + mensagem + ":" + operador;
}

std::string NomeArquivoLog(platform::TDateTime dia) {
  const auto p = platform::DecodeDateTime(dia);
  char nome[32];
  std::snprintf(nome, sizeof nome, "log_%04d%02d%02d.txt", p.year, p.month, p.day);
  return nome;
}

TLogOperacoes::TLogOperacoes(std::string pasta_trabalho, std::function<std::string()> operador)
    : pasta_trabalho_(std::move(pasta_trabalho)), operador_(std::move(operador)) {}

std::string TLogOperacoes::PastaLog() const { return Caminho(pasta_trabalho_, "tovra_log"); }

std::string TLogOperacoes::PastaTemp() const { return Caminho(pasta_trabalho_, "temp"); }

void TLogOperacoes::Gravar_log(const std::string& mensagem) const {
  // One reading of the clock names the file and stamps the line, so a line
  // written at midnight lands in the file of its own day.
  const auto agora = platform::Now();
  GravaLinhaArquivo(LinhaDeLog(agora, NomeDoComputador(), mensagem, operador_ ? operador_() : std::string()),
                    Caminho(PastaLog(), NomeArquivoLog(agora)));
}

void TLogOperacoes::GravaLinhaArquivoTemp(const std::string& linha, const std::string& nome) const {
  GravaLinhaArquivo(linha, Caminho(PastaTemp(), nome));
}

}  // namespace app
