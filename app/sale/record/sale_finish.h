// Finishing the sale in progress by its movement type, recording it in the
// shared database (header, items, payments, stock, customer ledger, cash
// movements and delivery stages in one script and one transaction),
// reversing or erasing a recorded sale, and the main screen's buttons that
// lead to them: finish, NFC-e and NF-e finishes, cancel the sale in
// progress, reverse a recorded sale and the shift button. Qt-free.
#pragma once

#include <string>

#include "app/core/services/sql_values.h"
#include "app/sale/finish_services.h"

namespace app {

class Tdm;
class TPrincipal;
class TVendaEmAndamento;
class Tfrmprinc;
class TScriptTransacao;

// The access codes of these operations.
inline constexpr int kAcessoCancelarVenda = 4;
inline constexpr int kAcessoPerdas = 50;
inline constexpr int kAcessoEstornar = 510;
inline constexpr int kAcessoResumoTurno = 520;
inline constexpr int kAcessoFecharTurno = 530;
inline constexpr int kAcessoConvenio = 625;
inline constexpr int kAcessoLiberarLimite = 630;

// The document code of a payment line: "51", the moment as "yyddz" in its
// last five figures, the cash number in five, the EAN-13 check digit.
std::string Documento_Pagamento(platform::TDateTime Agora, int Numero_Caixa);
// The card-brand code of a brand's name: "VISA" 0 to "CABAL" 8, others 9.
int Codigo_Bandeira(const std::string& Bandeira);

class TFinalizacaoVenda {
 public:
  TFinalizacaoVenda(Tfrmprinc& Tela, TServicosFinalizacao& Servicos);
  TFinalizacaoVenda(const TFinalizacaoVenda&) = delete;
  TFinalizacaoVenda& operator=(const TFinalizacaoVenda&) = delete;

  // The screen's finish keys and command buttons lead here from now on.
  void Ligar();

  bool Finalizar_Venda(bool imprimir);
  bool Finalizar_Venda_Convenio();
  bool Pagamentos_Aceitos();
  void btfimClick();
  void btfimnfceClick();
  void btfechar_nfeClick();
  void btnfceClick();
  void btcancelavendaClick();
  void btcancelamentoClick();
  void btcaixaClick();

  // True when the script was committed (a sale whose NFC-e then failed
  // stays recorded, its NFC-e pending).
  bool Gravar_Venda(bool imprimir, double troco);
  // Reverses (apagar false) or erases the sale `cupom_atual` names.
  void Estornar_Venda(bool apagar);
  void Programar_Etapas_Entrega(long long Numero);
  void Verificar_Limite_Sangria();

  // The sale the shared table `cupom` stands on (the last one recorded or
  // chosen), 0 for none.
  long long cupom_atual = 0;
  // The NFC-e of the last recorded sale was not issued.
  bool nfce_pendente = false;
  // When a home delivery is to be delivered (the delivery confirmation
  // sets it); 0 for none.
  platform::TDateTime Terminal_DtHr_Entrega = 0;

 private:
  struct TConfigGravacao;
  Tdm& Dados();
  TPrincipal& Principal();
  TVendaEmAndamento& Venda();
  int Fiscal_NaoFiscal();
  bool Emitir_NFCe_Venda(long long Venda, int Numero);
  void NFCe_Pendente(long long Venda);
  void Venda_Finalizada(long long Venda);
  bool Autorizar_Pagamento(TScriptTransacao& Script, int Linha, bool& Falhou,
                           int& Numero_NFCe_Reservado);
  void Imprimir_Nao_Fiscal(long long Venda, bool Tem_Carne);
  bool Pode_Convenio();

  Tfrmprinc& FTela;
  TServicosFinalizacao& FServicos;
};

}  // namespace app
