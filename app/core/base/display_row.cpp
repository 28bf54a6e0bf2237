/*
 * Reads a column of a row as a number, a text or a flag, whatever type it is stored in. The row is
 * either a map of named values or the current record of a dataset. For each source one finder
 * gives a null pointer when the column has no value, so the readers return none for that and
 * otherwise convert by the stored type. Parsing of text is left to the number_formats routines.
 */
#include "app/core/base/display_row.h"

#include "app/core/base/number_formats.h"
#include "platform/dataset/data_set.h"
#include "platform/dataset/field.h"

namespace app {

const TLinhaValores::TValor* TLinhaValores::Achar(std::string_view coluna) const {
  // The map's std::less<> lets find take the view without building a string; names match exactly,
  // case included.
  const auto i = valores_.find(coluna);
  return i == valores_.end() ? nullptr : &i->second;
}

std::optional<double> TLinhaValores::Numero(std::string_view coluna) const {
  const TValor* v = Achar(coluna);
  if (v == nullptr) return std::nullopt;
  if (const auto* d = std::get_if<double>(v)) return *d;
  if (const auto* b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
  // std::string is the one alternative left here; a type added to TValor needs its own branch
  // above, or this get throws.
  return TextoParaValor(std::get<std::string>(*v));
}

std::optional<std::string> TLinhaValores::Texto(std::string_view coluna) const {
  const TValor* v = Achar(coluna);
  if (v == nullptr) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(v)) return *s;
  if (const auto* b = std::get_if<bool>(v)) return *b ? "True" : "False";
  return ValorParaSQL(std::get<double>(*v));
}

std::optional<bool> TLinhaValores::Logico(std::string_view coluna) const {
  const TValor* v = Achar(coluna);
  if (v == nullptr) return std::nullopt;
  if (const auto* b = std::get_if<bool>(v)) return *b;
  if (const auto* d = std::get_if<double>(v)) return *d != 0;
  return TextoParaBool(std::get<std::string>(*v));
}

namespace {

platform::TField* Campo(platform::TDataSet& dataset, std::string_view coluna) {
  platform::TField* f = dataset.FindField(std::string(coluna));
  // A missing and a null field end alike, so a display rule cannot tell them apart.
  return f == nullptr || f->IsNull() ? nullptr : f;
}

}  // namespace

std::optional<double> TLinhaDataSet::Numero(std::string_view coluna) const {
  platform::TField* f = Campo(dataset_, coluna);
  if (f == nullptr) return std::nullopt;
  switch (f->DataType()) {
    case platform::TFieldType::ftBoolean:
      return f->AsBoolean() ? 1.0 : 0.0;
    case platform::TFieldType::ftString:
    case platform::TFieldType::ftFixedChar:
    case platform::TFieldType::ftWideString:
    case platform::TFieldType::ftMemo:
      return TextoParaValor(f->AsString());
    default:
      // Dates have to arrive here as day numbers, because the weekday rule passes Numero("data")
      // to NomeDiaDaSemana.
      return f->AsFloat();
  }
}

std::optional<std::string> TLinhaDataSet::Texto(std::string_view coluna) const {
  platform::TField* f = Campo(dataset_, coluna);
  if (f == nullptr) return std::nullopt;
  return f->AsString();
}

std::optional<bool> TLinhaDataSet::Logico(std::string_view coluna) const {
  platform::TField* f = Campo(dataset_, coluna);
  if (f == nullptr) return std::nullopt;
  if (f->DataType() == platform::TFieldType::ftBoolean) return f->AsBoolean();
  // Types other than boolean go through their text, so a numeric 1 is judged by TextoParaBool and
  // not by the nonzero test TLinhaValores uses.
  return TextoParaBool(f->AsString());
}

int TLinhaDataSet::Posicao() const { return dataset_.RecNo(); }

}  // namespace app
