// Typed fields of the tag reader.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/model/xmlkit/tag_reader.h"
#include "fiscal/model/xmlkit/xml_date_text.h"
#include "fiscal/model/xmlkit/xml_entities.h"
#include "fiscal/model/xmlkit/xml_exception.h"
#include "platform/balc_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

std::string NaoEInteiro(std::string_view texto) {
  return "'" + std::string(texto) + "' is not a valid integer value";
}

template <typename N>
N Inteiro(std::string_view texto) {
  N valor = 0;
  const auto [ptr, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (texto.empty() || ec != std::errc() || ptr != texto.data() + texto.size()) {
    throw EConvertError(NaoEInteiro(texto));
  }
  return valor;
}

// The characters at positions (from 1) pos .. pos + len - 1, as far as
// the text goes.
std::string_view Trecho(std::string_view texto, std::size_t pos, std::size_t len) {
  if (pos > texto.size()) return {};
  return texto.substr(pos - 1, len);
}

int Parte(std::string_view texto, std::size_t pos, std::size_t len) {
  return Inteiro<int>(Trecho(texto, pos, len));
}

// A time part that reads as 0 when it is not a number.
int ParteOuZero(std::string_view texto, std::size_t pos, std::size_t len) {
  const std::string_view trecho = Trecho(texto, pos, len);
  int valor = 0;
  const auto [ptr, ec] = std::from_chars(trecho.data(), trecho.data() + trecho.size(), valor);
  return !trecho.empty() && ec == std::errc() && ptr == trecho.data() + trecho.size() ? valor : 0;
}

double NumeroOuZero(std::string_view texto) {
  if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
  double valor = 0;
  const auto [ptr, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor,
                                         std::chars_format::fixed);
  if (texto.empty() || ec != std::errc() || ptr != texto.data() + texto.size() ||
      !std::isfinite(valor)) {
    return 0;
  }
  return valor;
}

// "." and "," both separate decimals; only the last separator counts, the
// others (thousands) are dropped.
double Decimal(std::string_view conteudo) {
  const std::size_t ultimo = conteudo.find_last_of(".,");
  std::string texto;
  for (std::size_t i = 0; i < conteudo.size(); ++i) {
    const char c = conteudo[i];
    if (c == '.' || c == ',') {
      if (i == ultimo) texto += '.';
    } else {
      texto += c;
    }
  }
  return NumeroOuZero(texto);
}

// An integer string with `casas` implied decimals ("1234", 2 -> 12.34).
double DecimalImplicito(std::string_view conteudo, int casas) {
  std::string sinal;
  if (!conteudo.empty() && (conteudo.front() == '-' || conteudo.front() == '+')) {
    if (conteudo.front() == '-') sinal = "-";
    conteudo.remove_prefix(1);
  }
  if (!platform::SoDigitos(conteudo)) return 0;
  std::string digitos = platform::PreencherEsquerda(conteudo, static_cast<std::size_t>(casas) + 1);
  digitos.insert(digitos.size() - static_cast<std::size_t>(casas), ".");
  return NumeroOuZero(sinal + digitos);
}

int Casas(T tipo) {
  switch (tipo) {
    case T::tcDe1: return 1;
    case T::tcDe2: return 2;
    case T::tcDe3: return 3;
    case T::tcDe4: return 4;
    case T::tcDe5: return 5;
    case T::tcDe6: return 6;
    case T::tcDe7: return 7;
    case T::tcDe8: return 8;
    case T::tcDe10: return 10;
    default: return 0;
  }
}

TXmlDateTime Data(std::string_view c, int ano, int mes, int dia) {
  return {EncodeDateChecked(ano, mes, dia, c)};
}

TXmlDateTime DataHora(std::string_view c, int ano, int mes, int dia, int hora, int minuto,
                      int segundo) {
  return {EncodeDateChecked(ano, mes, dia, c) + EncodeTimeChecked(hora, minuto, segundo, 0, c)};
}

TXmlDateTime Hora(std::string_view c, int hora, int minuto, int segundo) {
  return {EncodeTimeChecked(hora, minuto, segundo, 0, c)};
}

TXmlDateTime DataHoraXml(std::string_view c) {
  if (c.find('/') == std::string_view::npos) {
    return DataHora(c, Parte(c, 1, 4), Parte(c, 6, 2), Parte(c, 9, 2), ParteOuZero(c, 12, 2),
                    ParteOuZero(c, 15, 2), ParteOuZero(c, 18, 2));
  }
  const bool separado = c.size() >= 11 && (c[10] == 'T' || c[10] == ' ');
  const std::size_t h = separado ? 12 : 11;
  return DataHora(c, Parte(c, 7, 4), Parte(c, 4, 2), Parte(c, 1, 2), ParteOuZero(c, h, 2),
                  ParteOuZero(c, h + 3, 2), ParteOuZero(c, h + 6, 2));
}

// The trimmed content of the field `tag` (upper case) in `grupo`, empty
// when it is missing or comes after the stop tag.
std::string ConteudoDoCampo(const std::string& grupo, const std::string& tag,
                            std::string_view parada) {
  const std::string g = platform::MaiusculasASCII(grupo);  // same byte positions
  const std::string abre = "<" + tag + ">";
  const std::string fecha = "</" + tag + ">";
  const std::size_t f = g.find(abre);
  const std::size_t e = g.find(fecha);
  if (e == std::string::npos) return {};

  std::size_t inicio_tag = f;
  std::size_t inicio = f == std::string::npos ? std::string::npos : f + abre.size();
  if (f == std::string::npos) {
    // A start tag with attributes: the last "<TAG" before the end tag.
    inicio_tag = g.rfind("<" + tag, e);
    if (inicio_tag == std::string::npos) return {};
    const std::size_t maior = g.find('>', inicio_tag);
    if (maior == std::string::npos || maior > e) return {};
    inicio = maior + 1;
  }
  if (e < inicio) return {};

  const std::string stop = platform::MaiusculasASCII(platform::Aparar(parada));
  if (!stop.empty()) {
    const std::size_t s = g.find("<" + stop + ">");
    if (s != std::string::npos && s < inicio_tag) return {};
  }
  return platform::Aparar(std::string_view(grupo).substr(inicio, e - inicio));
}

}  // namespace

TBalcXmlValue TLeitor::rCampo(TBalcTipoCampo Tipo, std::string_view TAG,
                              std::string_view TAGparada) {
  const std::string tag = platform::MaiusculasASCII(platform::Aparar(TAG));
  const std::string c = ConteudoDoCampo(Grupo, tag, TAGparada);

  switch (Tipo) {
    case T::tcStr: return DecodificarXML(c);
    case T::tcEsp: return c;
    case T::tcDe1:
    case T::tcDe2:
    case T::tcDe3:
    case T::tcDe4:
    case T::tcDe5:
    case T::tcDe6:
    case T::tcDe7:
    case T::tcDe8:
    case T::tcDe10:
      return FloatIsIntString ? DecimalImplicito(c, Casas(Tipo)) : Decimal(c);
    case T::tcBool:
    case T::tcStrOrig:
    case T::tcNumStr:
    case T::tcDatUSA:
    case T::tcBoolStr:
      throw platform::EBalcException("Tag <" + tag + "> com conteúdo inválido. " + c);
    default: break;
  }

  if (c.empty()) return std::int32_t{0};
  switch (Tipo) {
    case T::tcInt: {
      const std::string digitos = platform::SomenteNumeros(c);
      return digitos.empty() ? std::int32_t{0} : Inteiro<std::int32_t>(digitos);
    }
    case T::tcInt64: {
      const std::string digitos = platform::SomenteNumeros(c);
      return digitos.empty() ? std::int64_t{0} : Inteiro<std::int64_t>(digitos);
    }
    case T::tcDat: return Data(c, Parte(c, 1, 4), Parte(c, 6, 2), Parte(c, 9, 2));
    case T::tcDatCFe: return Data(c, Parte(c, 1, 4), Parte(c, 5, 2), Parte(c, 7, 2));
    case T::tcDatVcto: return Data(c, Parte(c, 7, 4), Parte(c, 4, 2), Parte(c, 1, 2));
    case T::tcDatBol: return Data(c, Parte(c, 5, 4), Parte(c, 3, 2), Parte(c, 1, 2));
    case T::tcDatHor: return DataHoraXml(c);
    case T::tcDatHorCFe:
      return DataHora(c, Parte(c, 1, 4), Parte(c, 5, 2), Parte(c, 7, 2), Parte(c, 9, 2),
                      Parte(c, 11, 2), Parte(c, 13, 2));
    case T::tcHor: return Hora(c, Parte(c, 1, 2), Parte(c, 4, 2), Parte(c, 7, 2));
    case T::tcHorCFe: return Hora(c, Parte(c, 1, 2), Parte(c, 3, 2), Parte(c, 5, 2));
    default: return std::int32_t{0};
  }
}

}  // namespace fiscal
