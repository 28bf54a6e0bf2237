#include "fiscal/services/documents/notas_fiscais.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiscal/print/base/danfe_report.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/xml_utf8_text.h"
#include "platform/balc_object_list.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr std::string_view kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::string_view kBOM = "\xEF\xBB\xBF";

// The text without its XML declaration (the first "<?" ... "?>").
std::string SemDeclaracao(std::string_view texto) {
  std::string s(texto);
  const auto abre = s.find("<?");
  if (abre == std::string::npos) return s;
  const auto fecha = s.find("?>", abre);
  if (fecha != std::string::npos) s.erase(abre, fecha + 2 - abre);
  return s;
}

}  // namespace

TNotasFiscais::TNotasFiscais(TBalcDFe* AOwner) : owner_(dynamic_cast<TBalcNFe*>(AOwner)) {
  if (owner_ == nullptr) throw EBalcNFeException("AOwner deve ser do tipo TBalcNFe");
}

void TNotasFiscais::Renumerar() {
  for (std::size_t i = 0; i < itens_.size(); ++i) itens_[i]->Index = static_cast<int>(i);
}

NotaFiscal& TNotasFiscais::Add() {
  itens_.push_back(std::make_unique<NotaFiscal>(*owner_));
  Renumerar();
  return *itens_.back();
}

NotaFiscal& TNotasFiscais::Insert(int Index) {
  if (Index < 0 || Index > Count()) throw platform::EListError(Index);
  auto it = itens_.insert(itens_.begin() + Index, std::make_unique<NotaFiscal>(*owner_));
  Renumerar();
  return **it;
}

NotaFiscal& TNotasFiscais::Items(int Index) {
  if (Index < 0 || Index >= Count()) throw platform::EListError(Index);
  return *itens_[static_cast<std::size_t>(Index)];
}

const NotaFiscal& TNotasFiscais::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw platform::EListError(Index);
  return *itens_[static_cast<std::size_t>(Index)];
}

void TNotasFiscais::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw platform::EListError(Index);
  itens_.erase(itens_.begin() + Index);
  Renumerar();
}

void TNotasFiscais::GerarNFe() {
  for (auto& nota : itens_) nota->GerarXML();
}

void TNotasFiscais::Assinar() {
  for (auto& nota : itens_) nota->Assinar();
}

void TNotasFiscais::Validar() {
  for (auto& nota : itens_) nota->Validar();
}

bool TNotasFiscais::VerificarAssinatura(std::string& Erros) {
  Erros.clear();
  if (itens_.empty()) {
    Erros = "Nenhuma " + owner_->GetNomeModeloDFe() + " carregada";
    return false;
  }
  bool todas = true;
  for (auto& nota : itens_) {
    if (!nota->VerificarAssinatura()) {
      todas = false;
      Erros += nota->ErroValidacao() + "\r\n";
    }
  }
  return todas;
}

TBalcDFeDANFeReport& TNotasFiscais::Renderizador() {
  if (owner_->DANFE() == nullptr) throw EBalcNFeException("Componente DANFE não associado.");
  return *owner_->DANFE();
}

void TNotasFiscais::Imprimir() { Renderizador().ImprimirDANFE(nullptr); }
void TNotasFiscais::ImprimirCancelado() { Renderizador().ImprimirDANFECancelado(nullptr); }
void TNotasFiscais::ImprimirResumido() { Renderizador().ImprimirDANFEResumido(nullptr); }
void TNotasFiscais::ImprimirPDF() { Renderizador().ImprimirDANFEPDF(nullptr); }
void TNotasFiscais::ImprimirPDF(std::ostream& AStream) {
  Renderizador().ImprimirDANFEPDF(&AStream, nullptr);
}
void TNotasFiscais::ImprimirResumidoPDF() { Renderizador().ImprimirDANFEResumidoPDF(nullptr); }
void TNotasFiscais::ImprimirResumidoPDF(std::ostream& AStream) {
  Renderizador().ImprimirDANFEResumidoPDF(&AStream, nullptr);
}

bool TNotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe) {
  std::ifstream in(CaminhoArquivo, std::ios::binary);
  if (!in) throw EBalcNFeException("Arquivo: " + CaminhoArquivo + " não encontrado");
  std::string texto{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (texto.starts_with(kBOM)) texto.erase(0, kBOM.size());
  if (texto.find("<?xml") == std::string::npos) texto = std::string(kDeclaracaoUTF8) + texto;
  const int antes = Count();
  const bool ok = LoadFromString(texto, AGerarNFe);
  if (ok)
    for (int i = antes; i < Count(); ++i) Items(i).SetNomeArq(CaminhoArquivo);
  return ok;
}

bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
  AStream.clear();
  AStream.seekg(0);
  const std::string texto{std::istreambuf_iterator<char>(AStream),
                          std::istreambuf_iterator<char>()};
  return LoadFromString(texto, AGerarNFe);
}

bool TNotasFiscais::LoadFromString(std::string_view AXMLString, bool AGerarNFe) {
  std::string texto(AXMLString);
  if (!platform::Aparar(texto).empty() && texto.starts_with(kBOM)) texto.erase(0, kBOM.size());
  if (XmlEhUTF8(texto)) texto = SemDeclaracao(texto);

  while (texto.find("</NFe>") != std::string::npos) {
    std::string_view fecha = "</nfeProc>";
    std::size_t fim = texto.find(fecha);
    if (fim == std::string::npos) {
      fecha = "</procNFe>";
      fim = texto.find(fecha);
    }
    if (fim == std::string::npos) {
      fecha = "</NFe>";
      fim = texto.find(fecha);
    }
    const std::string documento = texto.substr(0, fim + fecha.size());
    texto = platform::Aparar(std::string_view(texto).substr(fim + fecha.size()));
    NotaFiscal& nota = Add();
    nota.LerXML(documento);
    if (AGerarNFe) nota.GerarXML();
  }
  return Count() > 0;
}

bool TNotasFiscais::LoadFromIni(std::string_view AIniString) {
  Add().LerArqIni(AIniString);
  return Count() > 0;
}

bool TNotasFiscais::LoadFromJSON(std::string_view AJSONString) {
  Add().LerJSON(AJSONString);
  return Count() > 0;
}

std::string TNotasFiscais::GerarIni() { return itens_.empty() ? std::string() : Items(0).GerarNFeIni(); }

std::string TNotasFiscais::GerarJSON() { return itens_.empty() ? std::string() : Items(0).GerarJSON(); }

bool TNotasFiscais::GravarXML(std::string_view APathNomeArquivo) {
  std::string nome;
  std::string pasta;
  if (!APathNomeArquivo.empty()) {
    const std::filesystem::path caminho(APathNomeArquivo);
    nome = caminho.filename().string();
    pasta = caminho.parent_path().string();
  }
  bool ok = true;
  for (auto& nota : itens_) {
    if (!ok) break;
    ok = nota->GravarXML(nome, pasta);
  }
  return ok;
}

bool TNotasFiscais::GravarTXT(std::string_view APathNomeArquivo) {
  if (itens_.empty()) return false;
  std::vector<std::string> linhas{"NOTA FISCAL|" + std::to_string(Count())};
  for (auto& nota : itens_)
    for (const std::string& linha : platform::DividirLinhas(nota->GerarTXT()))
      if (!linha.empty()) linhas.push_back(linha);
  std::string texto;
  for (const std::string& linha : linhas) texto += linha + "\r\n";
  const std::string arquivo = APathNomeArquivo.empty()
                                  ? owner_->Configuracoes().Arquivos().PathSalvar() + "NFe.TXT"
                                  : std::string(APathNomeArquivo);
  const std::filesystem::path caminho(arquivo);
  if (caminho.has_parent_path()) std::filesystem::create_directories(caminho.parent_path());
  std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
  out << texto;
  out.close();
  if (!out) throw EBalcNFeException("Não foi possível gravar o arquivo \"" + arquivo + "\"");
  return true;
}

}  // namespace fiscal
