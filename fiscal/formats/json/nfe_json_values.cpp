// Value encodings of the NF-e JSON text and the reading cursor.
#include "fiscal/formats/json/nfe_json_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "fiscal/formats/exchange_values.h"

namespace fiscal::json_nfe {

namespace {

// Turns model values into JSON values and reads them back with checks. Each reading method of
// TLeitorJson fetches its key through Valor, which treats an absent key, a null and a cursor
// without an object alike, then checks the kind and converts. Failures raise EBalcDFeException
// with the path built by CaminhoDe. Objeto and Lista return child cursors that point into the same
// tree with a longer path, so the parsed tree must outlive them. The date readers cut fixed
// positions with Parte and check the calendar with DataValida.
bool SaoDigitos(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The flag is cleared on failure and never set, so one flag can collect the result of several
// calls and be tested once at the end.
int Parte(std::string_view text, std::size_t inicio, std::size_t tamanho, bool& ok) {
  if (inicio >= text.size()) return 0;  // missing time parts give 0
  const std::string_view parte = text.substr(inicio, tamanho);
  // substr shortens a part cut off by the end of the text, and the size test catches that: the
  // hour in "2024-05-10T1" has one digit and fails, while a text ending at the day gives hour 0.
  if (parte.size() != tamanho || !SaoDigitos(parte)) {
    ok = false;
    return 0;
  }
  int v = 0;
  std::from_chars(parte.data(), parte.data() + parte.size(), v);
  return v;
}

bool DataValida(int ano, int mes, int dia) {
  // February has 29 here; the leap-year test below removes that day in common years.
  static constexpr int kDias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (ano < 1 || mes < 1 || mes > 12 || dia < 1) return false;
  // The month must already be known to lie in 1 to 12, since it indexes the table.
  if (dia > kDias[mes - 1]) return false;
  // 1900 divides by 100 but not by 400, so 1900-02-29 is refused; 2000-02-29 is accepted.
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return !(mes == 2 && dia == 29 && !bissexto);
}

}  // namespace

// --- writing ---

TJson Numero(double value) {
  // JSON has no form for NaN or infinity, so they are written as 0.
  if (!std::isfinite(value)) return 0;
  // Going through text drops binary noise: 0.1 + 0.2 is written as 0.3, not 0.30000000000000004.
  const std::string text = exchange::TextoNumero(value, '.');
  double r = 0;
  std::from_chars(text.data(), text.data() + text.size(), r);
  // An integer is stored so that 4.0 is printed as 4. The limit keeps the cast well inside the
  // range of long long.
  if (r == std::trunc(r) && std::fabs(r) < 1e15) return static_cast<long long>(r);
  return r;
}

TJson Fixo(platform::Currency value) {
  // A raw value that divides evenly by the scale has no fraction and becomes an integer: at four
  // places raw 120000 gives 12 and raw 125000 gives 12.5. The test works for negative amounts too.
  if (value.raw() % platform::Currency::kScale == 0) {
    return static_cast<long long>(value.raw() / platform::Currency::kScale);
  }
  return value.to_double();
}

std::string TextoData(platform::TDateTime value) {
  // Exactly zero means no date here, so a negative value is still formatted, unlike in
  // TextoDataHora.
  if (value == 0) return "";
  const platform::DateTimeParts p = platform::DecodeDateTime(value);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  return buf;
}

std::string TextoDataHora(platform::TDateTime value) {
  // The negated comparison also sends NaN to the empty text.
  if (!(value > 0)) return "";
  const platform::DateTimeParts p = platform::DecodeDateTime(value);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond);
  return buf;
}

void GravarCNPJCPF(TJson& objeto, const std::string& documento) {
  // The length alone decides and the content isn't checked, so the caller must pass the number
  // without punctuation.
  if (documento.size() == 14) {
    objeto["CNPJ"] = documento;
  } else if (documento.size() == 11) {
    objeto["CPF"] = documento;
  }
}

std::string TextoVersao(double versao) { return exchange::TextoNumero(versao); }

// --- reading ---

TLeitorJson::TLeitorJson(const TJson* no, std::string caminho)
    : no_(no), caminho_(std::move(caminho)) {}

// At the root the key stands alone; below it a point joins the two, as in "det[0]" and "vBC"
// giving "det[0].vBC".
std::string TLeitorJson::CaminhoDe(std::string_view chave) const {
  return caminho_.empty() ? std::string(chave) : caminho_ + "." + std::string(chave);
}

// The result points into the tree and isn't a copy.
const TJson* TLeitorJson::Valor(std::string_view chave) const {
  if (no_ == nullptr || !no_->is_object()) return nullptr;
  const auto it = no_->find(chave);
  if (it == no_->end() || it->is_null()) return nullptr;
  return &*it;
}

// It doesn't return, which lets callers go on after a kind check, or end with this call, without a
// return value of their own.
void TLeitorJson::ErroTipo(std::string_view chave, std::string_view esperado) const {
  throw EBalcDFeException("Objeto JSON incorreto. Chave \"" + CaminhoDe(chave) + "\" deve ser " +
                          std::string(esperado));
}

// An empty text, a zero or an empty object counts as present.
bool TLeitorJson::Tem(std::string_view chave) const { return Valor(chave) != nullptr; }

std::string TLeitorJson::Texto(std::string_view chave) const {
  const TJson* v = Valor(chave);
  if (v == nullptr) return "";
  if (v->is_string()) return v->get<std::string>();
  // A number gives its JSON text, so 12 reads as "12"; a boolean, object or list raises.
  if (v->is_number()) return v->dump();
  ErroTipo(chave, "um texto");
}

int TLeitorJson::Inteiro(std::string_view chave) const {
  const TJson* v = Valor(chave);
  if (v == nullptr) return 0;
  double d = 0;
  // The library counts unsigned values as integers too, and its parser stores non-negative ones as
  // unsigned. This branch therefore serves signed values, and the rest go through the next one.
  if (v->is_number_integer() && !v->is_number_unsigned()) {
    const long long n = v->get<long long>();
    d = static_cast<double>(n);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) d = 1e300;
  } else if (v->is_number()) {
    // Cuts toward zero: 12.9 gives 12 and -12.9 gives -12.
    d = std::trunc(v->get<double>());
  } else if (v->is_string()) {
    bool fora = false;
    const auto n = exchange::LerInteiro(v->get<std::string>(), fora);
    if (n) return *n;
    if (!fora) return 0;
    // A value far outside int, which makes the common range test below raise the error.
    d = 1e300;
  } else {
    ErroTipo(chave, "um número");
  }
  // A double holds each int exactly, so the limits compare without rounding. The cast that follows
  // needs this test, as converting an out-of-range double is undefined.
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())) {
    throw EBalcDFeException("Valor fora do limite na chave \"" + CaminhoDe(chave) +
                            "\": " + (v->is_string() ? v->get<std::string>() : v->dump()));
  }
  return static_cast<int>(d);
}

double TLeitorJson::Numerico(std::string_view chave, const TJson& valor) const {
  if (valor.is_number()) return valor.get<double>();
  if (!valor.is_string()) ErroTipo(chave, "um número");
  // Text uses the point as decimal separator.
  const std::string texto = valor.get<std::string>();
  double d = 0;
  const char* inicio = texto.data();
  const char* fim = texto.data() + texto.size();
  // from_chars doesn't accept a leading plus sign.
  if (inicio != fim && *inicio == '+') ++inicio;
  const auto res = std::from_chars(inicio, fim, d);
  // The whole text must be consumed, so "12,50" fails at the comma. The finite test is needed
  // because from_chars accepts "inf" and "nan". An empty text raises, whereas an absent key gives
  // zero in the callers.
  if (texto.empty() || res.ec != std::errc() || res.ptr != fim || !std::isfinite(d)) {
    throw EBalcDFeException("Valor numérico inválido na chave \"" + CaminhoDe(chave) +
                            "\": " + texto);
  }
  return d;
}

platform::Currency TLeitorJson::Fixo(std::string_view chave) const {
  const TJson* v = Valor(chave);
  if (v == nullptr) return {};
  // The result is already in raw units, hence from_raw below; no result means the amount doesn't
  // fit.
  const auto raw = exchange::ParaFixo(Numerico(chave, *v));
  if (!raw) {
    throw EBalcDFeException("Valor fora do limite na chave \"" + CaminhoDe(chave) +
                            "\": " + (v->is_string() ? v->get<std::string>() : v->dump()));
  }
  return platform::Currency::from_raw(*raw);
}

double TLeitorJson::Decimal(std::string_view chave) const {
  const TJson* v = Valor(chave);
  return v == nullptr ? 0 : Numerico(chave, *v);
}

platform::TDateTime TLeitorJson::Data(std::string_view chave) const {
  const TJson* v = Valor(chave);
  if (v == nullptr) return 0;
  if (!v->is_string()) ErroTipo(chave, "um texto de data");
  const std::string texto = v->get<std::string>();
  if (texto.empty()) return 0;
  // The length test comes first and guards the two index accesses. Text after the tenth character
  // is ignored, so a full date-time also gives its date.
  bool ok = texto.size() >= 10 && texto[4] == '-' && texto[7] == '-';
  const int ano = Parte(texto, 0, 4, ok);
  const int mes = Parte(texto, 5, 2, ok);
  const int dia = Parte(texto, 8, 2, ok);
  if (!ok || !DataValida(ano, mes, dia)) {
    throw EBalcDFeException("Data inválida na chave \"" + CaminhoDe(chave) + "\": " + texto);
  }
  return platform::EncodeDate(ano, mes, dia);
}

platform::TDateTime TLeitorJson::DataHora(std::string_view chave) const {
  const TJson* v = Valor(chave);
  if (v == nullptr) return 0;
  if (!v->is_string()) ErroTipo(chave, "um texto de data e hora");
  const std::string texto = v->get<std::string>();
  if (texto.empty()) return 0;
  bool ok = texto.size() >= 10;
  const int ano = Parte(texto, 0, 4, ok);
  const int mes = Parte(texto, 5, 2, ok);
  const int dia = Parte(texto, 8, 2, ok);
  // The separators aren't checked here, just the digits at fixed positions. Missing time parts
  // give 0: "2024-05-10T08:30" reads as 08:30:00.
  const int hora = Parte(texto, 11, 2, ok);
  const int minuto = Parte(texto, 14, 2, ok);
  const int segundo = Parte(texto, 17, 2, ok);
  // Milliseconds only when a point follows the seconds; an offset such as
  // -03:00 right after them is ignored.
  const int milis = texto.size() > 19 && texto[19] == '.' ? Parte(texto, 20, 3, ok) : 0;
  if (!ok || !DataValida(ano, mes, dia) || hora > 23 || minuto > 59 || segundo > 59) {
    throw EBalcDFeException("Data inválida na chave \"" + CaminhoDe(chave) + "\": " + texto);
  }
  return platform::EncodeDateTime(ano, mes, dia, hora, minuto, segundo, milis);
}

std::optional<TLeitorJson> TLeitorJson::Objeto(std::string_view chave) const {
  const TJson* v = Valor(chave);
  if (v == nullptr) return std::nullopt;
  // An empty object still gives a cursor, so the group counts as present and its keys read as
  // absent.
  if (!v->is_object()) ErroTipo(chave, "um objeto");
  return TLeitorJson(v, CaminhoDe(chave));
}

std::vector<TLeitorJson> TLeitorJson::Lista(std::string_view chave) const {
  std::vector<TLeitorJson> itens;
  const TJson* v = Valor(chave);
  if (v == nullptr) return itens;
  if (!v->is_array()) ErroTipo(chave, "uma lista");
  for (std::size_t i = 0; i < v->size(); ++i) {
    const TJson& e = (*v)[i];
    const std::string caminho = CaminhoDe(chave) + "[" + std::to_string(i) + "]";
    if (e.is_null()) {
      // A null element keeps its place, so list positions match the indexes shown in the error
      // paths.
      itens.emplace_back(nullptr, caminho);
    } else if (e.is_object()) {
      itens.emplace_back(&e, caminho);
    } else {
      throw EBalcDFeException("Objeto JSON incorreto. Chave \"" + caminho +
                              "\" deve ser um objeto");
    }
  }
  return itens;
}

std::vector<std::string> TLeitorJson::ListaTextos(std::string_view chave) const {
  std::vector<std::string> textos;
  const TJson* v = Valor(chave);
  if (v == nullptr) return textos;
  if (!v->is_array()) ErroTipo(chave, "uma lista");
  for (std::size_t i = 0; i < v->size(); ++i) {
    const TJson& e = (*v)[i];
    if (e.is_string()) {
      textos.push_back(e.get<std::string>());
    } else if (e.is_number()) {
      textos.push_back(e.dump());
    } else if (e.is_null()) {
      // A null becomes an empty text instead of being dropped, which keeps the later positions
      // unchanged.
      textos.emplace_back();
    } else {
      throw EBalcDFeException("Objeto JSON incorreto. Chave \"" + CaminhoDe(chave) + "[" +
                              std::to_string(i) + "]\" deve ser um texto");
    }
  }
  return textos;
}

}  // namespace fiscal::json_nfe
