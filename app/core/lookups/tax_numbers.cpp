/*
 * Checks and formats tax documents by handing them to the platform's validator, and tidies typed
 * amounts with plain character tests. Each call sets up its own validator, so no state passes
 * between calls. Documents are reduced to digits before validation, while the formatting functions
 * pass the text on as it came.
 */
#include "app/core/lookups/tax_numbers.h"

#include "platform/document_validator.h"

namespace app {

namespace {

std::string Formata(platform::TBalcValTipoDocto tipo, const std::string& documento, const std::string& uf = {}) {
  platform::TBalcValidador validador;
  validador.TipoDocto = tipo;
  validador.Documento = documento;
  validador.Complemento = uf;
  return validador.Formatar();
}

}  // namespace

// The number of digits chooses the check, so punctuation does not matter: "123.456.789-09" has 11
// digits and is checked as a CPF. An exception from the validator becomes false and never reaches
// the caller.
bool ValidaCPFCNPJ(const std::string& documento) {
  if (documento.empty()) return true;
  try {
    const std::string digitos = ExtraiDigitos(documento);
    platform::TBalcValidador validador;
    if (digitos.size() == 11)
      validador.TipoDocto = platform::TBalcValTipoDocto::docCPF;
    else if (digitos.size() == 14)
      validador.TipoDocto = platform::TBalcValTipoDocto::docCNPJ;
    else
      return false;
    validador.Documento = digitos;
    return validador.Validar();
  } catch (...) {
    return false;
  }
}

std::string FormataCNPJ(const std::string& documento) { return Formata(platform::TBalcValTipoDocto::docCNPJ, documento); }

std::string FormataCPF(const std::string& documento) { return Formata(platform::TBalcValTipoDocto::docCPF, documento); }

std::string FormataIE(const std::string& ie, const std::string& uf) {
  return Formata(platform::TBalcValTipoDocto::docInscEstadual, ie, uf);
}

std::string DescricaoFormaPagamentoNFe(fiscal::TdocFormaPagamento forma) {
  return fiscal::FormaPagamentoToDescricao(forma, "");
}

std::string ExtraiDigitos(std::string_view texto) {
  std::string digitos;
  for (const char c : texto)
    if (c >= '0' && c <= '9') digitos += c;
  return digitos;
}

bool ContemSoValor(std::string_view texto) {
  for (const char c : texto)
    if (!((c >= '0' && c <= '9') || c == ',' || c == '.')) return false;
  return true;
}

std::string AjustaCasasDecimais(const std::string& valor, bool duas_casas) {
  if (!duas_casas || valor.empty() || valor.find(',') != std::string::npos) return valor;
  // One and two characters need their own cases: for "7", size() - 2 would wrap round and substr
  // would throw, and "45" would come out as ",45" without its zero.
  if (valor.size() == 1) return "0,0" + valor;
  if (valor.size() == 2) return "0," + valor;
  return valor.substr(0, valor.size() - 2) + "," + valor.substr(valor.size() - 2);
}

}  // namespace app
