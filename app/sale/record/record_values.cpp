#include "app/sale/record/record_values.h"

#include <cmath>
#include <cstdio>

#include "app/core/base/number_formats.h"
#include "engine/client/components/rovida_query.h"

namespace app::gravacao {

std::string DataSQL(platform::TDateTime Quando) {
  const auto p = platform::DecodeDateTime(Quando);
  char texto[32];
  std::snprintf(texto, sizeof texto, "'%04d-%02d-%02d'", p.year, p.month, p.day);
  return texto;
}

std::string HoraSQL(platform::TDateTime Quando) {
  const auto p = platform::DecodeDateTime(Quando);
  char texto[32];
  std::snprintf(texto, sizeof texto, "'%02d:%02d:%02d'", p.hour, p.minute, p.second);
  return texto;
}

std::string CarimboArquivo(platform::TDateTime Quando) {
  const auto p = platform::DecodeDateTime(Quando);
  char texto[48];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d-%02d-%02d-%02d-%03d", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond);
  return texto;
}

std::string Num(double Valor) { return ValorParaSQL(Valor); }
std::string Num(long long Valor) { return std::to_string(Valor); }

double Real(rovida::TROVIDAQuery& Q, const char* Coluna) {
  auto* f = Q.FindField(Coluna);
  return f == nullptr || f->IsNull() ? 0 : f->AsFloat();
}

long long Inteiro(rovida::TROVIDAQuery& Q, const char* Coluna) {
  auto* f = Q.FindField(Coluna);
  return f == nullptr || f->IsNull() ? 0 : std::llround(f->AsFloat());
}

std::string Texto(rovida::TROVIDAQuery& Q, const char* Coluna) {
  auto* f = Q.FindField(Coluna);
  if (f == nullptr || f->IsNull()) return {};
  std::string t = f->AsString();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

bool Nulo(rovida::TROVIDAQuery& Q, const char* Coluna) {
  auto* f = Q.FindField(Coluna);
  return f == nullptr || f->IsNull();
}

bool Marcado(rovida::TROVIDAQuery& Q, const char* Coluna) {
  auto* f = Q.FindField(Coluna);
  return f != nullptr && !f->IsNull() && f->AsBoolean();
}

}  // namespace app::gravacao
