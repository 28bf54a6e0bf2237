#include "fiscal/print/base/dfe_report.h"

#include <cmath>

#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "platform/program_folder.h"

namespace fiscal {

const char* const kSistemaPadrao = "Projeto Balcora - https://balcora.com.br";

namespace {

int Limitar(int valor, int limite, int acima) {
  if (valor < 0) return 0;
  return valor > limite ? acima : valor;
}

std::string ComBarraFinal(std::string pasta) {
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  return pasta;
}

// Folder part (with its separator) and file part of a path.
void Separar(const std::string& caminho, std::string& pasta, std::string& arquivo) {
  const auto p = caminho.find_last_of('/');
  if (p == std::string::npos) {
    pasta.clear();
    arquivo = caminho;
  } else {
    pasta = caminho.substr(0, p + 1);
    arquivo = caminho.substr(p + 1);
  }
}

bool TemExtensao(const std::string& arquivo) {
  const auto p = arquivo.find_last_of('.');
  return p != std::string::npos && p + 1 < arquivo.size() && p > 0;
}

}  // namespace

void TCasasDecimais::SetqCom(int valor) { q_com_ = Limitar(valor, 3, 4); }
void TCasasDecimais::SetvUnCom(int valor) { v_un_com_ = Limitar(valor, 9, 10); }
void TCasasDecimais::SetAliquota(int valor) { aliquota_ = Limitar(valor, 3, 4); }

void TBalcDFeReport::SetNomeDocumento(std::string_view valor) {
  std::string nome = Trim(valor);
  if (nome.empty() || nome == nome_documento_) return;
  std::string pasta, arquivo;
  Separar(nome, pasta, arquivo);
  if (!pasta.empty()) path_pdf_ = pasta;
  if (!TemExtensao(arquivo)) arquivo += ".pdf";
  nome_documento_ = arquivo;
}

void TBalcDFeReport::SetNumCopias(int valor) {
  if (valor >= 0) num_copias_ = valor;
}

void TBalcDFeReport::SetPathPDF(std::string_view valor) {
  std::string caminho = Trim(valor);
  if (caminho.empty() || caminho == path_pdf_) return;
  std::string pasta, arquivo;
  Separar(caminho, pasta, arquivo);
  if (TemExtensao(arquivo)) {
    if (!pasta.empty()) path_pdf_ = pasta;
    SetNomeDocumento(arquivo);
  } else {
    path_pdf_ = ComBarraFinal(caminho);
  }
}

std::string TBalcDFeReport::PathPDF() {
  std::string pasta = Trim(path_pdf_);
  if (pasta.empty()) pasta = platform::IncluirBarraFinal(platform::PastaDoPrograma()) + "pdf/";
  if (UsaSeparadorPathPDF) pasta = ComBarraFinal(GetSeparadorPathPDF(pasta));
  return pasta;
}

std::string TBalcDFeReport::GetSeparadorPathPDF(const std::string& APath) { return APath; }

std::string TBalcDFeReport::FormatarQuantidade(double dValor, bool dForcarDecimais) {
  double inteira = 0;
  const bool fracao = std::modf(dValor, &inteira) > 0;
  if (fracao || dForcarDecimais) {
    if (CasasDecimais.Formato == TDetFormato::tdetMascara)
      return FormatarFloat(dValor, CasasDecimais.MaskqCom);
    return FormatarFloat(dValor, MascaraDecimais(CasasDecimais.qCom()));
  }
  return FormatarFloat(dValor, "0");
}

std::string TBalcDFeReport::FormatarValorUnitario(double dValor) {
  if (CasasDecimais.Formato == TDetFormato::tdetMascara)
    return FormatarFloat(dValor, CasasDecimais.MaskvUnCom);
  return FormatarFloat(dValor, MascaraDecimais(CasasDecimais.vUnCom()));
}

std::string TBalcDFeReport::FormatarAliquota(double dValor) {
  if (CasasDecimais.Formato == TDetFormato::tdetMascara)
    return FormatarFloat(dValor, CasasDecimais.MaskAliquota);
  return FormatarFloat(dValor, MascaraDecimais(CasasDecimais.Aliquota()));
}

}  // namespace fiscal
