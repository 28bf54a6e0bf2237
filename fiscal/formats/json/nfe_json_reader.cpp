// The frame of the NF-e JSON text on reading: where the text comes from,
// its shape, the NFe and infNFe objects, Id and versao, then the groups.
#include "fiscal/formats/json/nfe_json_reader.h"

#include <fstream>
#include <iterator>

#include "fiscal/formats/exchange_values.h"
#include "fiscal/formats/json/nfe_json_groups.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using json_nfe::TJson;
using json_nfe::TLeitorJson;

// Larger texts are refused before parsing.
constexpr std::size_t kTamanhoMaximo = 10'000'000;

bool FormaJSON(std::string_view texto) {
  const std::string t = platform::Aparar(texto);
  if (t.size() < 2) return false;
  return (t.front() == '{' && t.back() == '}') || (t.front() == '[' && t.back() == ']');
}

bool Contem(std::string_view texto, char c) { return texto.find(c) != std::string_view::npos; }

// The text itself, or the content of the file it names ("" when there is
// no such file).
std::string Conteudo(std::string_view argumento) {
  const bool marcacao = Contem(argumento, '<') && Contem(argumento, '>');
  const bool ini = Contem(argumento, '[') && Contem(argumento, ']') && Contem(argumento, '=');
  if (marcacao || ini || FormaJSON(argumento) || argumento.size() >= 255) {
    return std::string(argumento);
  }
  std::ifstream in{std::string(argumento), std::ios::binary};
  if (!in) return "";
  std::string texto;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    texto.append(buf, static_cast<std::size_t>(in.gcount()));
    if (texto.size() > kTamanhoMaximo) break;
  }
  return texto;
}

std::string SemPrefixo(const std::string& mensagem) {
  const std::size_t fim = mensagem.find("] ");
  return mensagem.rfind("[json.exception.", 0) == 0 && fim != std::string::npos
             ? mensagem.substr(fim + 2)
             : mensagem;
}

std::string LerId(const TLeitorJson& infNFe) {
  const std::string id = infNFe.Texto("Id");
  // A bare key is taken whole; otherwise the three letters of "NFe" go.
  if (id.size() == 44 && platform::SoDigitos(id)) return id;
  if (id.size() > 3 + 44) {
    throw EBalcDFeException("Valor maior que uma chave de acesso na chave \"" +
                            infNFe.CaminhoDe("Id") + "\": " + id);
  }
  return id.size() > 3 ? id.substr(3) : "";
}

double LerVersao(const TLeitorJson& infNFe) {
  const auto versao = exchange::LerNumero(infNFe.Texto("versao"));
  return versao ? *versao : 4.00;
}

}  // namespace

bool TNFeJSONReader::LerJSON(std::string_view AJSONString) {
  std::string texto = Conteudo(AJSONString);
  if (texto.size() > kTamanhoMaximo) {
    throw EBalcDFeException("String JSON informada excede o tamanho máximo de 10 MB");
  }
  if (texto.rfind("\xEF\xBB\xBF", 0) == 0) texto.erase(0, 3);
  // Files of older programs may come in Windows-1252; UTF-8 with a stray
  // byte is refused.
  texto = exchange::TextoUtf8(std::move(texto));
  if (!FormaJSON(texto)) throw EBalcDFeException("String JSON informada não é válida");

  TJson raiz;
  try {
    raiz = TJson::parse(texto);
  } catch (const TJson::parse_error& e) {
    throw EBalcDFeException("String JSON informada não é válida: " + SemPrefixo(e.what()));
  }
  if (!raiz.is_object()) {
    throw EBalcDFeException("Objeto JSON incorreto. O texto deve ser um objeto, não uma lista");
  }
  const auto nfe = TLeitorJson(&raiz, "").Objeto("NFe");
  if (!nfe) throw EBalcDFeException("Objeto JSON incorreto. Chave \"NFe\" não encontrada");
  const auto infNFe = nfe->Objeto("infNFe");
  if (!infNFe) throw EBalcDFeException("Objeto JSON incorreto. Chave \"infNFe\" não encontrada");

  NFe->infNFe.ID = LerId(*infNFe);
  NFe->infNFe.Versao = LerVersao(*infNFe);
  json_nfe::LerIdentificacao(*infNFe, *NFe);
  json_nfe::LerItens(*infNFe, *NFe);
  json_nfe::LerFechamento(*infNFe, *NFe);
  if (const auto supl = nfe->Objeto("infNFeSupl")) {
    NFe->infNFeSupl.qrCode = supl->Texto("qrCode");
    NFe->infNFeSupl.urlChave = supl->Texto("urlChave");
  }
  return true;
}

}  // namespace fiscal
