// The value encodings of the NF-e JSON text, shared by the group writers
// and readers: numbers, fixed-point amounts, dates, date-times, tax
// numbers, and a reading cursor that knows the path of every key it reads,
// so that each failure names the key. Internal to the JSON writer and
// reader.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/balc_exception.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal::json_nfe {

// Objects keep their keys in the order they were added.
using TJson = nlohmann::ordered_json;

// --- writing ---

// General format with at most 15 significant digits; whole values without
// a fraction.
TJson Numero(double value);
// A fixed-point amount as its decimal value, not rounded to the layout's
// places.
TJson Fixo(platform::Currency value);
// yyyy-mm-dd; "" for no date.
std::string TextoData(platform::TDateTime value);
// yyyy-mm-ddThh:nn:ss.zzz followed by a literal Z (the local value, no
// time-zone conversion); "" for zero or negative values.
std::string TextoDataHora(platform::TDateTime value);
// "CNPJ" for 14 characters, "CPF" for 11, nothing otherwise.
void GravarCNPJCPF(TJson& objeto, const std::string& documento);
// The shortest general text of a number with the decimal comma of the
// exchange formats (4 for 4.00, "3,1" for 3.10).
std::string TextoVersao(double versao);

// --- reading ---

// One object of the text being read (or none, for a null array element:
// every key then reads as absent). Absent and null keys give the reader
// default of their kind.
class TLeitorJson {
 public:
  TLeitorJson(const TJson* no, std::string caminho);

  const std::string& Caminho() const { return caminho_; }
  std::string CaminhoDe(std::string_view chave) const;

  // Present and not null.
  bool Tem(std::string_view chave) const;

  std::string Texto(std::string_view chave) const;
  // Numbers are truncated; unreadable text gives 0.
  int Inteiro(std::string_view chave) const;
  // Rounded to four places, halves to even.
  platform::Currency Fixo(std::string_view chave) const;
  double Decimal(std::string_view chave) const;
  platform::TDateTime Data(std::string_view chave) const;
  platform::TDateTime DataHora(std::string_view chave) const;

  // A tolerant code table: unknown codes give the table's first value.
  template <typename E>
  E Codigo(std::string_view chave, E (*converter)(bool&, std::string_view)) const {
    bool ok = false;
    return converter(ok, Texto(chave));
  }
  // A strict code table: an unknown code raises its table's message with
  // the key's path added.
  template <typename E>
  E Estrito(std::string_view chave, E (*converter)(std::string_view)) const {
    const std::string texto = Texto(chave);
    try {
      return converter(texto);
    } catch (const platform::EBalcException& e) {
      throw EBalcDFeException(std::string(e.what()) + " (chave \"" + CaminhoDe(chave) + "\")");
    }
  }

  // Absent or null gives nothing; any other kind than an object raises.
  std::optional<TLeitorJson> Objeto(std::string_view chave) const;
  // Absent or null gives an empty list; elements must be objects or null.
  std::vector<TLeitorJson> Lista(std::string_view chave) const;
  // An array of texts (numbers give their text).
  std::vector<std::string> ListaTextos(std::string_view chave) const;

 private:
  const TJson* Valor(std::string_view chave) const;
  [[noreturn]] void ErroTipo(std::string_view chave, std::string_view esperado) const;
  double Numerico(std::string_view chave, const TJson& valor) const;

  const TJson* no_;
  std::string caminho_;
};

}  // namespace fiscal::json_nfe
