/*
 * Asks for the consumer's tax number in a loop, and writes to the sale's customer record only once
 * the text passes validation. Validation works on the extracted digits, while the text itself is
 * what gets stored and returned.
 */
#include "app/sale/payment/consumer_id.h"

#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/tax_numbers.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"

namespace app {

bool Documento_Consumidor_Valido(const std::string& Texto) {
  const std::string digitos = ExtraiDigitos(Texto);
  // An emptied field is accepted as no number, which is also how Esc gets out of the loop.
  if (digitos.empty()) return true;
  // The length is settled first, so the check-digit routine sees only 11 or 14 digits.
  if (digitos.size() != 11 && digitos.size() != 14) return false;
  return ValidaCPFCNPJ(digitos);
}

std::string Identificar_Consumidor(TPrincipal& Principal, const std::string& CNPJ_CPF) {
  const std::string modo =
      TConsulta(Principal.Dados().dblocal).Texto({"select NFCE_Modo_operacao from path", {}});
  // The touch operation shows the on-screen keyboard in a wider dialog.
  const bool touch = modo == "1";
  std::string proposto = CNPJ_CPF;
  for (;;) {
    const TDialogAnswer resposta =
        Dialogs().Show({.Form = kFormCpfCupom,
                        .Texts = {"Identificação do consumidor - Nota Gaúcha", "CPF ou CNPJ"},
                        .Values = {{"edtcpf", proposto},
                                   {"largura", touch ? "945" : "600"},
                                   {"teclado", touch ? "true" : "false"}}});
    // Esc empties the number and goes on as OK.
    const std::string texto = resposta.Confirmed ? resposta.Value("edtcpf") : std::string();
    if (Documento_Consumidor_Valido(texto)) {
      Principal.Venda_cliente.cnpj = texto;
      return texto;
    }
    Bipe();
    Alerta("CPF ou CNPJ inválido !!!", 0);
    // The rejected text is offered again, to be corrected instead of retyped.
    proposto = texto;
  }
}

}  // namespace app
