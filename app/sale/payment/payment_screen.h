// `Tfrmpgto` ("Finalização de venda"): the payment of the sale in
// progress. It shows the gross, discount, charges, net, paid, balance and
// change, takes one payment line at a time (an amount and a form by its
// shortcut letter, a form button, the pickers or an instalment plan),
// applies a discount on the total or a charge percentage and closes when
// nothing is left to pay. It works on the record the finish hands it and
// on the automation module's payment list.
#pragma once

#include <array>
#include <string>

#include "app/core/base/app_records.h"
#include "app/finance/customers/screen_parts.h"
#include "app/sale/payment/payment_lines.h"

namespace app {

class Tdm;
class Tfrmprinc;

inline constexpr const char* kFormPgto = "Tfrmpgto";
inline constexpr const char* kArquivoGradePgto = "dbgridpgtovenda.cnf";

class Tfrmpgto : public TTelaCadastro {
 public:
  explicit Tfrmpgto(Tfrmprinc& Principal);

  TPagamento pagamentos;
  bool desconto_percentual = false;
  double acrescimo_percentual = 0;
  bool executando = false;

  void FormActivate();
  void edtpgtoKeyPress(TCaractere& Key);
  void edtpgtoKeyDown(int& Key, TShiftState Shift);
  void btformaClick(int Botao);     // 1 .. 5
  void btdesdobraClick(int Botao);  // 1 .. 8
  void btdescontoClick();
  void btclienteClick();
  void btokClick();
  void btcancelaClick();
  void Incluir_Linha_Pagamento(const TPgto& Linha);

  // Instalment plans.
  void Mostrar_Botao_Parcelamento(int Botao, int Codigo, const std::string& Descricao);
  void Selecionar_Parcelamento(const std::string& Codigo, const TPgto& Linha);
  void Aplicar_Parcelamento(int Codigo, const std::string& Forma, double Valor);
  // The code of plan button N, 0 when unfilled.
  int Plano_Do_Botao(int Botao) const { return FPlanos.at(static_cast<std::size_t>(Botao - 1)); }

  std::string ArquivoGrade(const std::string& Grade) const override;
  void FecharPeloUsuario() override { btcancelaClick(); }

 private:
  void Mostrar();
  // The advances of the order loaded into the sale, as lines.
  void Adiantamentos_Do_Pedido();
  void Atualizar_Apos_Linha();
  void Saldo_No_Pagamento();
  void Esconder_Encargo();
  TPgto Nova_Linha(double Valor) const;
  double Valor_Digitado() const;
  double Liquido_Mostrado() const;
  void Final_Da_Tecla(const TPgto& Linha);
  bool Autorizado_Secundario(int Codigo);
  TPgto Tecla_Enter();
  TPgto Tecla_Letra(TCaractere Letra);
  void Tecla_Acrescimo();

  Tfrmprinc& FPrincipal;
  Tdm& FDm;
  TContextoPagamento FContexto;
  std::array<int, 8> FPlanos{};
  // The amount field's whole text is selected: the next typed character
  // replaces it.
  bool FSelecionado = false;
};

// Creates the screen over the record, shows it modally and gives the record
// back as the screen left it.
void Mostrar_Tela_Pagamento(Tfrmprinc& Principal, TPagamento& Pagamento);

}  // namespace app
