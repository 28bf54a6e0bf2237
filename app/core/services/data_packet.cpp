/*
 * Saves a table to an XML data packet and loads it back, with the values of a row held as
 * attributes of its ROW element. The caller's field list drives both directions: it names the
 * columns, gives their types and marks the calculated ones, which stay out of the file.
 * TextoDoCampo and Definir are opposites and have to change together, or saved files no longer
 * load. Saving replaces the target only once the new text is written, and loading either takes in
 * the whole packet or leaves the table empty.
 */
#include "app/core/services/data_packet.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "app/core/base/app_errors.h"
#include "app/core/base/number_formats.h"
#include "engine/client/components/rovida_table.h"
#include "platform/balc_exception.h"
#include "platform/dataset/field.h"

namespace app {

namespace {

// CarregarPacote compares these codes with the ones in the file, so changing one makes files
// already saved fail to load.
const char* TipoPacote(TTipoCampoMemoria tipo) {
  switch (tipo) {
    case TTipoCampoMemoria::Inteiro: return "i4";
    case TTipoCampoMemoria::Real: return "r8";
    case TTipoCampoMemoria::Data: return "date";
    case TTipoCampoMemoria::Hora: return "time";
    case TTipoCampoMemoria::Logico: return "boolean";
    case TTipoCampoMemoria::Imagem: return "bin.hex";
    case TTipoCampoMemoria::Texto: break;
  }
  return "string";
}

// Line breaks and tabs are written as character references because an XML parser turns raw ones
// inside an attribute into spaces. Other bytes pass unchanged, so the text must already be in the
// UTF-8 that the header declares.
std::string Escapar(const std::string& texto) {
  std::string out;
  for (char c : texto) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char* digitos = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep the shifted value between 0 and 15; a negative char would index outside
  // the digits. Byte 10 becomes "0A".
  for (unsigned char b : bytes) {
    out += digitos[b >> 4];
    out += digitos[b & 15];
  }
  return out;
}

// The caller leaves out null fields beforehand. The formats are fixed whatever the regional
// settings: 5 March 2024 is written "20240305" and six in the morning "06:00:00".
std::string TextoDoCampo(const platform::TField& f, TTipoCampoMemoria tipo) {
  char texto[40];
  switch (tipo) {
    case TTipoCampoMemoria::Inteiro: return std::to_string(f.AsInteger());
    case TTipoCampoMemoria::Real: return ValorParaSQL(f.AsFloat());
    case TTipoCampoMemoria::Logico: return f.AsBoolean() ? "TRUE" : "FALSE";
    case TTipoCampoMemoria::Data: {
      const auto p = platform::DecodeDateTime(f.AsDateTime());
      std::snprintf(texto, sizeof texto, "%04d%02d%02d", p.year, p.month, p.day);
      return texto;
    }
    case TTipoCampoMemoria::Hora: {
      const auto p = platform::DecodeDateTime(f.AsDateTime());
      std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", p.hour, p.minute, p.second);
      return texto;
    }
    case TTipoCampoMemoria::Imagem: return Hex(f.AsString());
    case TTipoCampoMemoria::Texto: break;
  }
  return f.AsString();
}

// Freeing the document frees its nodes too, so an xmlNode pointer is valid only while the document
// is held.
struct TLiberaDoc {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// No value means the attribute is absent, which is how a null field is stored; an empty text is a
// value. xmlGetProp returns a copy that must be released with xmlFree.
std::optional<std::string> Atributo(xmlNode* no, const char* nome) {
  xmlChar* valor = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
  if (valor == nullptr) return std::nullopt;
  std::string texto(reinterpret_cast<const char*>(valor));
  xmlFree(valor);
  return texto;
}

bool Nome(xmlNode* no, const char* nome) {
  // The type is tested first because the children of an element also include text and comment
  // nodes.
  return no->type == XML_ELEMENT_NODE && xmlStrcmp(no->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

// A null parent gives null, so calls can be nested and a missing level simply ends the search.
xmlNode* Filho(xmlNode* pai, const char* nome) {
  for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
    if (Nome(n, nome)) return n;
  return nullptr;
}

// Sets the field from the packet's text; false when it does not fit.
bool Definir(platform::TField& f, TTipoCampoMemoria tipo, const std::string& texto) {
  // stol, stod and stoi throw on text that is no number or is out of range; the catch below turns
  // that into false.
  try {
    switch (tipo) {
      case TTipoCampoMemoria::Inteiro: {
        std::size_t usado = 0;
        const long valor = std::stol(texto, &usado);
        // Rejects trailing characters: "12x" uses two of its three characters.
        if (usado != texto.size()) return false;
        f.SetAsInteger(static_cast<std::int32_t>(valor));
        return true;
      }
      case TTipoCampoMemoria::Real: {
        std::size_t usado = 0;
        const double valor = std::stod(texto, &usado);
        if (usado != texto.size()) return false;
        f.SetAsFloat(valor);
        return true;
      }
      case TTipoCampoMemoria::Logico:
        if (texto != "TRUE" && texto != "FALSE") return false;
        f.SetAsBoolean(texto == "TRUE");
        return true;
      case TTipoCampoMemoria::Data: {
        int a = 0, m = 0, d = 0;
        // "20240305" splits into 2024, 3 and 5. The length test refuses shorter forms that sscanf
        // alone would accept.
        if (texto.size() != 8 || std::sscanf(texto.c_str(), "%4d%2d%2d", &a, &m, &d) != 3 || m < 1 || m > 12 ||
            d < 1 || d > 31)
          return false;
        f.SetAsDateTime(platform::EncodeDate(a, m, d));
        return true;
      }
      case TTipoCampoMemoria::Hora: {
        int h = 0, mi = 0, s = 0;
        if (std::sscanf(texto.c_str(), "%2d:%2d:%2d", &h, &mi, &s) != 3 || h > 23 || mi > 59 || s > 59)
          return false;
        // A time is stored as a fraction of a day: "06:00:00" is 21600 / 86400 = 0.25.
        f.SetAsDateTime((h * 3600.0 + mi * 60.0 + s) / 86400.0);
        return true;
      }
      case TTipoCampoMemoria::Imagem: {
        // Two digits make one byte, so an odd count means a damaged value.
        if (texto.size() % 2 != 0) return false;
        std::string bytes;
        for (std::size_t i = 0; i < texto.size(); i += 2) bytes += static_cast<char>(std::stoi(texto.substr(i, 2), nullptr, 16));
        f.SetAsString(bytes);
        return true;
      }
      case TTipoCampoMemoria::Texto:
        // The length is compared in bytes, so an accented letter in UTF-8 counts as two; a Size of
        // 0 sets no limit.
        if (f.Size() > 0 && texto.size() > static_cast<std::size_t>(f.Size())) return false;
        f.SetAsString(texto);
        return true;
    }
  } catch (const std::exception&) {
    return false;
  }
  return false;
}

}  // namespace

// Goes through the table from its first row and leaves it at the end, so the caller's current row
// is not kept.
void SalvarPacote(rovida::TROVIDATable& tabela, const std::vector<TCampoMemoria>& campos,
                  const std::string& arquivo) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  xml += "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  for (const auto& c : campos) {
    // The loader refuses calculated fields as unknown, so they must be skipped here and again in
    // the rows.
    if (c.calculado) continue;
    xml += "<FIELD attrname=\"" + c.nome + "\" fieldtype=\"" + TipoPacote(c.tipo) + "\"";
    if (c.tipo == TTipoCampoMemoria::Texto) xml += " WIDTH=\"" + std::to_string(c.tamanho) + "\"";
    xml += "/>";
  }
  xml += "</FIELDS></METADATA><ROWDATA>";
  tabela.First();
  for (; !tabela.Eof(); tabela.Next()) {
    xml += "<ROW";
    for (const auto& c : campos) {
      if (c.calculado) continue;
      const platform::TField& f = tabela.FieldByName(c.nome);
      // A null field gets no attribute, which sets it apart from an empty text.
      if (!f.IsNull()) xml += " " + c.nome + "=\"" + Escapar(TextoDoCampo(f, c.tipo)) + "\"";
    }
    xml += "/>";
  }
  xml += "</ROWDATA></DATAPACKET>\r\n";
  // The new text goes to a neighbouring file first, so a failed write leaves the former settings
  // in place. The same folder lets the rename replace the target without copying.
  const std::string temporario = arquivo + ".tmp";
  {
    std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
    saida << xml;
    // Closed before the test, because an error such as a full disk may show only when the buffer
    // is flushed.
    saida.close();
    if (!saida) throw EInOutError("Não foi possível gravar o arquivo " + arquivo);
  }
  std::error_code erro;
  std::filesystem::rename(temporario, arquivo, erro);
  if (erro) {
    std::filesystem::remove(temporario, erro);
    throw EInOutError("Não foi possível gravar o arquivo " + arquivo);
  }
}

// Appends to the table, which should come in empty as CriarDataSet leaves it: after a failure all
// its rows are deleted, including any it held before.
void CarregarPacote(const std::string& arquivo, const std::vector<TCampoMemoria>& campos,
                    rovida::TROVIDATable& tabela) {
  const std::string nome = std::filesystem::path(arquivo).filename().string();
  auto falha = [&](const std::string& motivo) {
    return platform::EBalcException("Arquivo de configuração inválido: " + nome + " (" + motivo + ")");
  };
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) throw falha("não pôde ser aberto");
  const std::string conteudo((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  // A malformed text gives a null document, reported below as not being a data packet. The options
  // keep the parser off the network and its messages off the error output.
  std::unique_ptr<xmlDoc, TLiberaDoc> doc(xmlReadMemory(conteudo.data(), static_cast<int>(conteudo.size()), nullptr,
                                                        nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                     XML_PARSE_NOWARNING));
  xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (raiz == nullptr || !Nome(raiz, "DATAPACKET")) throw falha("não é um pacote de dados");
  std::map<std::string, const TCampoMemoria*> conhecidos;
  for (const auto& c : campos)
    if (!c.calculado) conhecidos.emplace(c.nome, &c);
  // The packet's own field list must be one the dataset knows.
  std::map<std::string, const TCampoMemoria*> do_pacote;
  // A field the dataset has but the packet lacks is accepted and simply not set, so files with
  // fewer columns still load. An unknown field or a different type stops the load before any row
  // is added.
  for (xmlNode* f = Filho(Filho(Filho(raiz, "METADATA"), "FIELDS"), "FIELD"); f; f = f->next) {
    if (!Nome(f, "FIELD")) continue;
    const auto campo = Atributo(f, "attrname").value_or("");
    const auto i = conhecidos.find(campo);
    if (i == conhecidos.end()) throw falha("campo desconhecido '" + campo + "'");
    if (Atributo(f, "fieldtype").value_or("") != TipoPacote(i->second->tipo))
      throw falha("tipo do campo '" + campo + "'");
    do_pacote.emplace(campo, i->second);
  }
  if (do_pacote.empty()) throw falha("sem campos");
  try {
    for (xmlNode* r = Filho(Filho(raiz, "ROWDATA"), "ROW"); r; r = r->next) {
      if (!Nome(r, "ROW")) continue;
      tabela.Append();
      for (const auto& [campo, definicao] : do_pacote) {
        const auto valor = Atributo(r, campo.c_str());
        // An absent attribute leaves the field untouched in the new row.
        if (valor && !Definir(tabela.FieldByName(campo), definicao->tipo, *valor))
          throw falha("valor do campo '" + campo + "'");
      }
      tabela.Post();
    }
  } catch (...) {
    // The unfinished row is cancelled before the posted ones are deleted, so that no partial
    // settings remain; the first error is then passed on.
    if (tabela.State() != platform::TDataSetState::dsBrowse) tabela.Cancel();
    tabela.First();
    while (!tabela.Eof()) tabela.Delete();
    throw;
  }
}

}  // namespace app
