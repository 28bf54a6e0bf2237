// What the sale screen's files share: the access codes and refusals of
// the code field, the money text, and the settings each key reads.
#pragma once

#include <string>

#include "app/core/base/number_formats.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/tax_numbers.h"
#include "app/sale/sale_screen.h"

namespace app::tela_venda {

inline constexpr int kAcessoExcluirItem = 5;
inline constexpr int kAcessoPreco = 7;
inline constexpr int kAcessoPrecoDigitado = 8;
inline constexpr int kAcessoFichaCliente = 600;
inline constexpr int kAcessoPrecoAcimaMaximo = 631;
inline constexpr int kAcessoVendaAcimaMaximo = 632;

inline constexpr const char* kNaoPermitido =
    "Operação nao permitida no modo de operação atual do sistema!";
inline constexpr const char* kPrecoAcimaProduto =
    "Operador não autorizado a vender o produto por preço acima do padrão !";
inline constexpr const char* kPrecoAcimaTexto =
    "Operador não autorizado a vender produto com preço acima do padrão !";

inline std::string Dinheiro(double Valor) { return FormataNumeroBR(Valor, 2); }

inline bool Numerico(const std::string& Texto) { return !Texto.empty() && ContemSoValor(Texto); }

inline bool ComecaCom(const std::string& Texto, const char* Prefixo) {
  return Texto.rfind(Prefixo, 0) == 0;
}

// Every refusal of the code field beeps first.
inline void Refusal(const std::string& Texto, int Tipo = 0) {
  Bipe();
  Alerta(Texto, Tipo);
}

}  // namespace app::tela_venda

namespace app {

struct Tfrmprinc::TConfig {
  bool Usar_Cartao_Fidelidade = false;
  bool Juntar_Comandas_ao_Carregar = false;
  bool Avisar_Produto_sem_Estoque = false;
  bool Balanca_checkout_pesar_automatico = false;
  int Balanca_auto_codProdLivre = 0;
  bool beep_maior = false;
  bool Exigir_Romaneio_na_Venda = false;
  bool Duas_Casas = false;
  double vl_max_prod = 0;
  double vl_max_venda = 0;
  int codigo_diversos = 0;
  bool Desativar_AutoCadastro = false;
  std::string mascara;
};

}  // namespace app
