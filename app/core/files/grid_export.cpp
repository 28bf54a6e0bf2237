#include "app/core/files/grid_export.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/core/base/app_errors.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/zip_archive.h"
#include "platform/dataset/data_set.h"
#include "platform/dataset/field.h"

namespace app {

namespace {

std::string TextoCelula(const platform::TDataSet& dados, const std::string& campo) {
  auto* f = dados.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

bool Numerico(platform::TFieldType tipo) {
  using platform::TFieldType;
  switch (tipo) {
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord: case TFieldType::ftFloat:
    case TFieldType::ftCurrency: case TFieldType::ftAutoInc: case TFieldType::ftLargeint:
      return true;
    default:
      return false;
  }
}

std::string EscapaXML(const std::string& texto) {
  std::string saida;
  for (const char c : texto) {
    switch (c) {
      case '&': saida += "&amp;"; break;
      case '<': saida += "&lt;"; break;
      case '>': saida += "&gt;"; break;
      case '"': saida += "&quot;"; break;
      default:
        // Control characters other than tab and line breaks are not allowed in XML.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        saida += c;
    }
  }
  return saida;
}

std::string Coluna(std::size_t indice) {
  std::string letras;
  for (std::size_t n = indice + 1; n > 0; n = (n - 1) / 26) letras.insert(letras.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letras;
}

template <typename F>
void ParaCadaLinha(const TGrade& grade, F&& linha) {
  if (grade.dados == nullptr) throw EInOutError("Grade sem dados");
  auto& dados = *grade.dados;
  if (!dados.Active()) dados.Open();
  for (dados.First(); !dados.Eof(); dados.Next()) linha(dados);
}

void GravaArquivo(const std::string& arquivo, const std::string& conteudo) {
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
  saida.close();
  if (!saida) throw EInOutError("Não foi possível gravar o arquivo " + arquivo);
}

}  // namespace

void GravaGradeCSV(const TGrade& grade, const std::string& arquivo) {
  std::string texto;
  for (const auto& c : grade.colunas) texto += c.titulo + ";";
  texto += "\r\n";
  ParaCadaLinha(grade, [&](const platform::TDataSet& dados) {
    for (const auto& c : grade.colunas) texto += "'" + TextoCelula(dados, c.campo) + "';";
    texto += "\r\n";
  });
  GravaArquivo(arquivo, texto);
}

void GravaGradeXLSX(const TGrade& grade, const std::string& arquivo) {
  std::string folha =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  std::size_t linha = 1;
  auto celulaTexto = [&](std::size_t coluna, const std::string& texto) {
    folha += "<c r=\"" + Coluna(coluna) + std::to_string(linha) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
             EscapaXML(texto) + "</t></is></c>";
  };
  folha += "<row r=\"1\">";
  for (std::size_t i = 0; i < grade.colunas.size(); ++i) celulaTexto(i, grade.colunas[i].titulo);
  folha += "</row>";
  ParaCadaLinha(grade, [&](const platform::TDataSet& dados) {
    ++linha;
    folha += "<row r=\"" + std::to_string(linha) + "\">";
    for (std::size_t i = 0; i < grade.colunas.size(); ++i) {
      auto* f = dados.FindField(grade.colunas[i].campo);
      if (f == nullptr || f->IsNull()) continue;
      if (Numerico(f->DataType())) {
        char numero[64];
        std::snprintf(numero, sizeof numero, "%.15g", f->AsFloat());
        folha += "<c r=\"" + Coluna(i) + std::to_string(linha) + "\"><v>" + numero + "</v></c>";
      } else {
        celulaTexto(i, f->AsString());
      }
    }
    folha += "</row>";
  });
  folha += "</sheetData></worksheet>";

  TArquivoZip zip(arquivo);
  zip.AdicionaBytes(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
      "</Types>",
      "[Content_Types].xml");
  zip.AdicionaBytes(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>",
      "_rels/.rels");
  zip.AdicionaBytes(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"Planilha1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
      "xl/workbook.xml");
  zip.AdicionaBytes(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/></Relationships>",
      "xl/_rels/workbook.xml.rels");
  zip.AdicionaBytes(folha, "xl/worksheets/sheet1.xml");
  zip.Fecha();
}

namespace {

// The name chosen without the extension the export adds.
std::string SemExtensao(std::string nome, const char* extensao) {
  const std::string ext = extensao;
  if (nome.size() > ext.size()) {
    std::string fim = nome.substr(nome.size() - ext.size());
    for (auto& c : fim) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (fim == ext) nome.resize(nome.size() - ext.size());
  }
  return nome;
}

}  // namespace

std::string ExportaGradeCSV(const TGrade& grade) {
  const std::string nome = SemExtensao(SelecionaArquivoSalvar("", "Arquivos CSV|*.CSV"), ".csv");
  if (nome.empty()) return {};
  GravaGradeCSV(grade, nome + ".csv");
  Alerta("Os dados foram exportados para " + nome + ".csv", 0);
  return nome + ".csv";
}

std::string ExportaGradeExcel(const TGrade& grade) {
  const std::string nome = SemExtensao(SelecionaArquivoSalvar("", "Planilha do EXCEL|*.XLSX"), ".xlsx");
  if (nome.empty()) return {};
  try {
    GravaGradeXLSX(grade, nome + ".xlsx");
  } catch (const std::exception&) {
    Bipe();
    Alerta(" Não foi possível gerar o arquivo. Verifique se o EXCEL está instalado !", 0);
    return {};
  }
  Bipe();
  Alerta("Os dados foram exportados para " + nome + ".xlsx", 0);
  return nome + ".xlsx";
}

}  // namespace app
