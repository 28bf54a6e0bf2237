// Exports of the approximate-tax table: fixed-width text, delimited text,
// XML and an HTML page.
#include <cstdio>
#include <fstream>

#include "fiscal/model/xmlkit/xml_entities.h"
#include "fiscal/services/ibpt_tax.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr char kFimDeLinha[] = "\r\n";

// Up to 15 significant digits, as the rates are shown; `decimal` between
// the whole and the fraction.
std::string Numero(double valor, char decimal = '.') {
  char texto[40];
  std::snprintf(texto, sizeof texto, "%.15g", valor);
  std::string out = texto;
  for (char& c : out)
    if (c == '.') c = decimal;
  return out;
}

// The text cut or padded with blanks on the right to `largura` bytes.
std::string Direita(std::string texto, std::size_t largura) {
  texto.resize(largura, ' ');
  return texto;
}

// The text cut or padded with zeros on the left to `largura` bytes.
std::string ZerosEsquerda(std::string texto, std::size_t largura) {
  if (texto.size() >= largura) return texto.substr(0, largura);
  return std::string(largura - texto.size(), '0') + texto;
}

// UTF-8 to ISO-8859-1 for the XML export's declared encoding; characters
// outside Latin-1 become "?".
std::string ParaLatin1(std::string_view texto) {
  std::string out;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const auto b = static_cast<unsigned char>(texto[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    std::size_t extra = (b & 0xE0) == 0xC0   ? 1
                        : (b & 0xF0) == 0xE0 ? 2
                        : (b & 0xF8) == 0xF0 ? 3
                                             : 0;
    std::uint32_t codigo = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 0; k < extra && i + 1 < texto.size(); ++k)
      codigo = (codigo << 6) | (static_cast<unsigned char>(texto[++i]) & 0x3F);
    out += codigo <= 0xFF && extra > 0 ? static_cast<char>(codigo) : '?';
  }
  return out;
}

std::string Tipo(TBalcIBPTaxTabela tabela) { return std::to_string(static_cast<int>(tabela)); }

// A blank text writes nothing; otherwise the file is replaced.
void GravarTexto(const std::string& arquivo, const std::string& texto) {
  if (platform::Aparar(texto).empty()) return;
  std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
  out << texto;
  out.close();
  if (!out) throw EBalcIBPTax("Não foi possível gravar o arquivo \"" + arquivo + "\"");
}

}  // namespace

std::string TBalcIBPTax::TextoDelimitado(std::string_view ADelimitador, bool AQuoted) const {
  std::string texto;
  for (const TBalcIBPTaxRegistro& r : Itens()) {
    for (const std::string& campo :
         {r.NCM, r.Excecao, Tipo(r.Tabela), Numero(r.FederalNacional), Numero(r.FederalImportado),
          Numero(r.Estadual), Numero(r.Municipal), r.Descricao})
      texto += (AQuoted ? "\"" + campo + "\"" : campo) + std::string(ADelimitador);
    texto += kFimDeLinha;
  }
  return texto;
}

std::string TBalcIBPTax::TextoExportado(TBalcIBPTaxExporta ATipo) const {
  std::string texto;
  switch (ATipo) {
    case TBalcIBPTaxExporta::exTXT:
      for (const TBalcIBPTaxRegistro& r : Itens()) {
        texto += Direita(r.NCM, 10) + Direita(r.Excecao, 2) + Direita(Tipo(r.Tabela), 1);
        for (double aliquota : {r.FederalNacional, r.FederalImportado, r.Estadual, r.Municipal})
          texto += ZerosEsquerda(Numero(aliquota * 100), 4);
        texto += Direita(r.Descricao, 400) + kFimDeLinha;
      }
      break;
    case TBalcIBPTaxExporta::exCSV: texto = TextoDelimitado(";", true); break;
    case TBalcIBPTaxExporta::exDSV:
      for (const TBalcIBPTaxRegistro& r : Itens()) {
        std::string linha;
        for (const std::string& campo :
             {r.NCM, r.Excecao, Tipo(r.Tabela), Numero(r.FederalNacional),
              Numero(r.FederalImportado), Numero(r.Estadual), Numero(r.Municipal), r.Descricao})
          linha += (linha.empty() ? "" : ",") + ("\"" + campo + "\"");
        texto += linha + kFimDeLinha;
      }
      break;
    case TBalcIBPTaxExporta::exXML:
      texto = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax>";
      for (const TBalcIBPTaxRegistro& r : Itens()) {
        texto += "<imposto><ncm>" + EscaparXML(r.NCM) + "</ncm><ex>" + EscaparXML(r.Excecao) +
                 "</ex><tabela>" + Tipo(r.Tabela) + "</tabela><aliqFedNac>" +
                 Numero(r.FederalNacional) + "</aliqFedNac><aliqFedImp>" +
                 Numero(r.FederalImportado) + "</aliqFedImp><aliqEst>" + Numero(r.Estadual) +
                 "</aliqEst><aliqMun>" + Numero(r.Municipal) + "</aliqMun><descricao>" +
                 ParaLatin1(EscaparXML(r.Descricao)) + "</descricao></imposto>";
      }
      texto += std::string("</IBPTax>") + kFimDeLinha;
      break;
    case TBalcIBPTaxExporta::exHTML:
      texto =
          "<html><head><meta charset=\"UTF-8\"><title>Tabela Imposto no Cupom</title><style>"
          "body{font-family: Arial;} th{color:white; font-size:8pt; background-color: black;} "
          "tr{font-size:8pt;} tr:nth-child(2n+1) {background-color: #DCDCDC;}</style></head>"
          "<body><table><tr><th>NCM</th><th>Exceção</th><th>Tabela</th>"
          "<th>Aliq. Federal Nacional</th><th>Aliq. Federal Importado</th>"
          "<th>Aliq. Estadual</th><th>Aliq. Municipal</th><th>Descrição</th></tr>";
      for (const TBalcIBPTaxRegistro& r : Itens()) {
        texto += "<tr><td>" + EscaparXML(r.NCM) + "</td><td>" + EscaparXML(r.Excecao) +
                 "</td><td>" + Tipo(r.Tabela) + "</td>";
        for (double aliquota : {r.FederalNacional, r.FederalImportado, r.Estadual, r.Municipal})
          texto += "<td>" + Numero(aliquota, ',') + "</td>";
        texto += "<td>" + EscaparXML(r.Descricao) + "</td></tr>";
      }
      texto += std::string("</table></body></html>") + kFimDeLinha;
      break;
  }
  return texto;
}

void TBalcIBPTax::Exportar(const std::string& AArquivo, TBalcIBPTaxExporta ATipo) const {
  if (Itens().empty()) throw EBalcIBPTax("Tabela de itens ainda não foi aberta!");
  GravarTexto(AArquivo, TextoExportado(ATipo));
}

void TBalcIBPTax::Exportar(const std::string& AArquivo, std::string_view ADelimitador,
                           bool AQuoted) const {
  if (Itens().empty()) throw EBalcIBPTax("Tabela de itens ainda não foi aberta!");
  GravarTexto(AArquivo, TextoDelimitado(ADelimitador, AQuoted));
}

}  // namespace fiscal
