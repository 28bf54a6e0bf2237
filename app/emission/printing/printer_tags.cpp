#include "app/emission/printing/printer_tags.h"

#include <cstdint>

#include "app/core/base/app_errors.h"
#include "app/emission/printing/workstation_printer.h"
#include "platform/pos_printer.h"
#include "platform/text_utils.h"

namespace app {

namespace {

std::string ModeloOuPadrao(const std::string& modelo) {
  return modelo.empty() ? ValorPath("NFCE_modelo_impressora_ESC_POS") : modelo;
}

bool ModeloCustom(const std::string& modelo) { return ModeloOuPadrao(modelo) == "7"; }

// The escape set of model 7: the given code, else the workstation's.
std::optional<TEscapesCustom> SetCustom(const std::string& custom) {
  return EscapesCustom(custom.empty() ? ValorPath("nfce_impressora_padrao") : custom);
}

// The tag for the tag models; for model 7 the decoded escape of the set,
// empty when the code has no row.
std::string Marca(const std::string& custom, const std::string& modelo, const char* tag,
                  std::string TEscapesCustom::*coluna) {
  if (!ModeloCustom(modelo)) return tag;
  const auto set = SetCustom(custom);
  return set ? Decodificar_Escape((*set).*coluna) : std::string();
}

[[noreturn]] void ValorVazio() { throw EConvertError("'' não é um valor inteiro válido"); }

}  // namespace

std::string Tag_Inicializar(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "</zera>", &TEscapesCustom::inicializar);
}

std::string Tag_Gaveta(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "</abre_gaveta>", &TEscapesCustom::gaveta);
}

std::string Tag_Guilhotina(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "</corte_total>", &TEscapesCustom::guilhotina);
}

std::string Tag_Ativa_Negrito(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "<n>", &TEscapesCustom::ativa_negrito);
}

std::string Tag_Desativa_Negrito(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "</n>", &TEscapesCustom::desativa_negrito);
}

std::string Tag_Ativa_Comprimido(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "<c>", &TEscapesCustom::ativa_comprimido);
}

std::string Tag_Desativa_Comprimido(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "</c>", &TEscapesCustom::desativa_comprimido);
}

std::string Tag_Ativa_Expandido(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "<e>", &TEscapesCustom::ativa_expandido);
}

std::string Tag_Desativa_Expandido(const std::string& custom, const std::string& modelo) {
  return Marca(custom, modelo, "</e>", &TEscapesCustom::desativa_expandido);
}

std::string Tag_Codigo_Barras(const std::string& codigo, const std::string& custom,
                              const std::string& modelo) {
  if (!ModeloCustom(modelo)) return "<ean13>" + codigo.substr(0, 12) + "</ean13>";
  const auto set = SetCustom(custom);
  return set ? Decodificar_Escape(set->barras) + codigo : std::string();
}

std::string Tag_Beep() { return "</beep>"; }

int Largura_Impressora(const std::string& custom, const std::string& modelo) {
  if (!ModeloCustom(modelo)) return ComponenteImpressora().ColunasFonteNormal;
  const auto set = SetCustom(custom);
  if (!set) return 40;
  return set->largura.value_or(0);
}

int Largura_Expandido(const std::string& custom, const std::string& modelo) {
  if (!ModeloCustom(modelo)) return ComponenteImpressora().ColunasFonteExpandida();
  const auto set = SetCustom(custom);
  if (!set) return 20;
  if (!set->largura) ValorVazio();
  return *set->largura / 2;
}

int Linhas_Avanco(const std::string& custom, const std::string& modelo) {
  if (!ModeloCustom(modelo)) return ComponenteImpressora().LinhasEntreCupons;
  const auto set = SetCustom(custom);
  if (!set) return 8;
  if (!set->avanco) ValorVazio();
  return *set->avanco;
}

std::string Decodificar_Escape(std::string_view escape) {
  std::string resultado;
  bool pendente = false;
  bool grande = false;
  std::int64_t numero = 0;
  auto fechar = [&] {
    if (!pendente) return;
    const bool caractere = !grande && !(numero >= 0xD800 && numero <= 0xDFFF) && numero <= 0x10FFFF;
    platform::AppendUtf8(resultado, caractere ? static_cast<std::uint32_t>(numero) : 0);
    pendente = grande = false;
    numero = 0;
  };
  for (const char c : escape) {
    if (c >= '0' && c <= '9') {
      pendente = true;
      numero = numero * 10 + (c - '0');
      if (numero > INT32_MAX) {
        grande = true;
        numero = INT32_MAX;  // stays too large however many digits follow
      }
    } else if (c == '#') {
      fechar();
    }
  }
  fechar();
  return resultado;
}

std::string Letra_Tipo_Barras(const std::string& tipo) {
  switch (InteiroOuPadrao(tipo, 0)) {
    case 0: return "F";
    case 4: return "E";
    case 5: return "A";
    default: return {};
  }
}

}  // namespace app
