// The plain records the screens and services of the shop hand each other:
// the sale item being entered, customers and products found by look-ups,
// the operators logged in, tabs, pre-sales and orders loaded into a sale,
// the payment screen's result, transmission outcomes and the requests and
// answers of the card and PIX clients. Value records: assignment copies
// every field; a string list is shared (copying the record copies the
// reference). Dates and times are days since 30/12/1899 (platform::TDateTime).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/tef_answer.h"

namespace app {

using TDateTime = platform::TDateTime;
// A list of text lines filled by one routine and read by another.
using TStringList = std::shared_ptr<std::vector<std::string>>;

// One payment line; TPagamento holds a vector of these, so copying that record copies its lines
// too. ok starts false while evento 0 is itself a valid code, so evento alone cannot tell a filled
// line from a fresh one.
struct TPgto {
  bool ok = false;
  std::string atalho;
  std::string documento;
  std::string descricao;
  std::string forma;
  // There is no null date: 0 is the day 30/12/1899, and 01/01/2024 is 45292. Test for 0 before
  // showing or comparing it.
  TDateTime vencimento = 0;
  double valor = 0;
  double valor_bruto = 0;
  double saida = 0;
  double acrescimo_p = 0;
  double acrescimo_v = 0;
  double liquido = 0;
  // 0 cash-register entry, 1 receivable, 2 agreement, 3 voucher, 4 TEF,
  // 5 local payment agent, 6 no event, 7 PayGo TEF, 8 integrated PIX.
  int evento = 0;
  int tpIntegra = 0;
  std::string CNPJ;
  int indPag = 0;
  int tBand = 0;
  int forma_nfe = 0;
  double desconto = 0;
  std::string nsu;
  std::string rede;
  std::string nome_do_produto;
  std::string cAut;
  std::string e2e;
};

// Totals kept beside the lines they cover. They are plain fields, so adding or removing an entry
// of pagamentos does not recompute them; change both together.
struct TPagamento {
  bool ok = false;
  double movimento = 0;
  double movimentocaixa = 0;
  int codigo = 0;
  std::string descricao;
  std::string documento;
  double bruto = 0;
  double desconto = 0;
  double encargo = 0;
  double liquido = 0;
  double pagamento = 0;
  double saldo = 0;
  double troco = 0;
  std::vector<TPgto> pagamentos;
};

// retorno is the code to branch on. ClassificarRetornoSefaz yields 0, 4, 5 or 6; the codes 1 to 3
// do not come from it and have to be set where those outcomes arise.
struct TRetorno_NFe_Sefaz {
  // 0 authorised, 1 offline contingency, 2 XML generation or signing
  // failed, 3 schema validation failed, 4 rejected, 5 denied, 6 not sent.
  int retorno = 0;
  // After classification 100 also stands for 150 and 124, so the code as received cannot be read
  // back from here.
  int cStat = 0;
  std::string xMotivo;
  // ClassificarRetornoSefaz gets no value for this and leaves it empty; whoever has one must store
  // it afterwards.
  std::string nProt;
  // Null in a default-built record, so test it unless the record came from
  // ClassificarRetornoSefaz. Copies point at one list: a line appended through one copy shows in
  // the others.
  TStringList mensagem;
};

// The status code of the local outcomes (contingency, not sent).
inline constexpr int kCStatLocal = 9999;

// The outcome of an answer of the authority: authorised (100, 150, 124,
// all read as 100), denied (110), rejected (200 to 999 but 110) or not sent
// (any other status, when the retries have run out).
TRetorno_NFe_Sefaz ClassificarRetornoSefaz(int cStat, const std::string& xMotivo);

// Carries the XML but no outcome code, so a reader has to judge cStat for itself, where
// TRetorno_NFe_Sefaz offers retorno.
struct TRetorno_SEFAZ {
  int cStat = 0;
  std::string xMotivo;
  std::string XML;
};

// Two independent operator slots. Nothing ties them together, so setting or clearing one leaves
// the other as it was.
struct TLogin {
  int Usuario_principal_codigo = 0;
  std::string Usuario_principal_Nome;
  bool Usuario_principal_logado = false;
  int Usuario_secundario_codigo = 0;
  std::string Usuario_secundario_nome;
  bool Usuario_secundario_logado = false;
};

// A tab loaded into the sale (pre.tipo_movimento 2).
struct TComanda {
  int numero = 0;
  // The record has no null state, so this flag is what tells a loaded tab from a fresh record
  // whose numbers are all 0.
  bool carregada = false;
  std::string id1;
  std::string id2;
  std::string id3;
  TDateTime data = 0;
  // A time as LerHora gives it is a fraction of a day, 18:00 being 0.75, and can be added to a
  // whole date to form one moment.
  TDateTime hora = 0;
  int codigo = 0;
  std::string nome;
  double produtos = 0;
  double servicos = 0;
  double encargos = 0;
  double descontos = 0;
  double liquido = 0;
  // A fresh record holds 0, which the display rules label ORCAMENTO; being a TComanda does not
  // make it 2 by itself.
  int tipo_movimento = 0;
  bool status = false;
  std::string terminal;
  std::string obs1_venda;
  std::string obs2_venda;
  std::string obs3_venda;
  std::string obs4_venda;
  int garcom = 0;
  std::string nome_garcom;
};

// A pre-sale loaded into the sale (pre.tipo_movimento 1).
struct TPre {
  int numero = 0;
  bool carregada = false;
  std::string id1;
  std::string id_pre;
  std::string id2;
  TDateTime data = 0;
  TDateTime hora = 0;
  int codigo = 0;
  std::string nome;
  double produtos = 0;
  double servicos = 0;
  double encargos = 0;
  double descontos = 0;
  double liquido = 0;
  int tipo_movimento = 0;
  bool status = false;
  std::string terminal;
  std::string obs1_venda;
  std::string obs2_venda;
  std::string obs3_venda;
  std::string obs4_venda;
  // These two fields stand where TComanda has garcom and nome_garcom, so the records cannot be
  // assigned to each other in spite of their similar layout.
  int atendente = 0;
  std::string nome_atendente;
};

// An order loaded into the sale (pre.tipo_movimento 3).
struct TPedido {
  int numero = 0;
  bool carregada = false;
  std::string id1;
  std::string id_pre;
  TDateTime data = 0;
  TDateTime hora = 0;
  int codigo = 0;
  double produtos = 0;
  double servicos = 0;
  double encargos = 0;
  double descontos = 0;
  double liquido = 0;
  int tipo_movimento = 0;
  bool status = false;
  std::string terminal;
  std::string obs1_venda;
  std::string obs2_venda;
  std::string obs3_venda;
  std::string obs4_venda;
  // Unset delivery fields are 0, which would format as 30/12/1899 and 00:00, so test them before
  // showing.
  TDateTime data_entrega = 0;
  TDateTime hora_entrega = 0;
  // Just the code is kept here; TPre also carries the name.
  int atendente = 0;
  bool edicao = false;
  bool tem_adiantamento = false;
  std::string entrega_endereco;
  std::string entrega_nro;
  std::string entrega_bairro;
  std::string entrega_cidade;
  std::string entrega_uf;
  std::string entrega_cep;
  std::string entrega_complemento;
  std::string entrega_referencia;
  // Named like the tblpre8 column that the display rules format as money.
  double entrega_taxa_entrega = 0;
};

// Prices, discounts and totals are stored side by side and not derived: changing qtde or a price
// leaves total_bruto and total_liquido as they were, so they have to be set again together.
struct TItem_Venda_NFCe {
  int codigo = 0;
  std::string barra;
  std::string ref;
  std::string descricao;
  std::string un;
  std::string marca;
  std::string linha;
  double qtde = 0;
  double valor_unitario = 0;
  double valor_minimo = 0;
  double desconto_percentual = 0;
  // The spelling is that of the tblvenda column in the display rules, where fields are looked up
  // by exact name.
  double deconto_valor = 0;
  // The rule for the tblvenda column of this name adds 10 percent when taxa_servico is set, so a
  // stored 20 can be shown as 22. Keep the value here without that charge.
  double valor_liq_unitario = 0;
  double total_bruto = 0;
  double total_liquido = 0;
  std::string ncm;
  std::string CEST;
  std::string ANP;
  double tributo_percentual = 0;
  double tributo_valor = 0;
  std::string CSOSN_CST;
  std::string CFOP;
  std::string CST_PIS_COFINS;
  bool Valor_Unit_definido = false;
  double custo = 0;
  int tipo_de_complemento = 0;
  int impressora = 0;
  int codigo_da_unidade_embalada = 0;
  double qtde_de_unidades_vendidas = 0;
  bool produto_e_KIT = false;
  double preco_cadastrado = 0;
};

// consultou without encontrou means a look-up that ran and found nobody; with both false no
// look-up has been made.
struct TCadastro_cliente {
  bool consultou = false;
  bool encontrou = false;
  int codigo = 0;
  std::string cnpj;
  std::string ie;
  std::string im;
  std::string nome;
  std::string fantasia;
  std::string endereco;
  std::string numero;
  std::string complemento;
  std::string bairro;
  std::string cep;
  std::string cidade;
  std::string uf;
  std::string fone;
  std::string email;
  std::string email_nfe;
  std::string obs_geral;
  int consult_SEFAZ_cStat = 0;
  std::string consult_SEFAZ_Motivo;
  double debito = 0;
};

struct TCadastro_prod {
  bool definido = false;
  int codigo = 0;
  std::string barra;
  std::string ref;
  std::string descricao;
  std::string un;
  std::string marca;
  std::string grupo;
  double estoque = 0;
  double custo = 0;
  double venda = 0;
  std::string ncm;
  std::string cest;
  // Null until a routine creates the list. Copies of the record then share it, so clearing it
  // through one copy empties it for all.
  TStringList descricoes;
  std::string obs;
};

// A shorter product record than TCadastro_prod, without a shared list, so a copy is fully
// independent of its source.
struct TProduto_TOUCH {
  bool ativo = false;
  int codigo = 0;
  std::string ref;
  std::string descricao;
  std::string un;
  std::string barra;
  double custo = 0;
  double venda = 0;
};

struct TPreVendaTXT {
  bool tem_produto = false;
  std::string origem;
  // Text here, while TCadastro_prod and TItem_Venda_NFCe hold codigo as an int; a conversion has
  // to cope with empty or non-numeric text.
  std::string codigo;
  std::string ref;
  std::string barra;
  std::string descricao;
  std::string un;
  std::string ncm;
  double qtde = 0;
  double valor = 0;
  double total = 0;
  std::string arquivo;
};
using TListaPrevenda_TXT = std::vector<TPreVendaTXT>;

struct TGuia_Producao {
  std::string codigo_impressora;
  std::string modelo_custom;
  std::string impressora;
  std::string modelo_impressora;
  std::string departamento;
  std::string documento_nome;
  std::string ticket_numero;
  // Copying a TLista_Guia_Producao copies the records but not these lines. Give each guide its own
  // vector, or lines added for one printer would turn up in the guide of another.
  TStringList linhas;
};
using TLista_Guia_Producao = std::vector<TGuia_Producao>;

struct TComplemento {
  bool tem_complemento = false;
  int codigo = 0;
  std::string descricao;
  double valor = 0;
};

struct TEndereco {
  bool definido = false;
  std::string cep;
  std::string logradouro;
  std::string numero;
  std::string complemento;
  std::string bairro;
  std::string cidade;
  std::string uf;
  // Coordinates stay text, so convert them before calculating; empty means none.
  std::string latitude;
  std::string longitude;
};

// Zero is a possible rate, so definido, and not the figures, tells whether the record was filled.
struct THistorico_tributos {
  bool definido = false;
  std::string barra;
  std::string uf_origem;
  std::string uf_destino;
  double mva = 0;
  double icms = 0;
  double reducao = 0;
  std::string ncm;
  std::string cest;
  double pST = 0;
  double vBCSTRet = 0;
  int qtde = 0;
};

// Both codes are text because they may begin with 0, which a number would drop.
struct TNCM_CEST {
  std::string NCM;
  std::string CEST;
};

// The answer of the file-exchange card-payment client, as its response
// file gives it.
struct TRetorno_TEF {
  std::string operacao;
  std::string documento;
  // The one amount held as a number; Valor_devido, Valor_original and the other amounts below stay
  // text and need converting. Likewise quando, data and hora are TDateTime, while the due and
  // receipt dates are text.
  double valor = 0;
  TDateTime quando = 0;
  TDateTime data = 0;
  TDateTime hora = 0;
  std::string rede;
  std::string codigo_de_controle;
  std::string nome_do_cliente;
  std::string Tipo_de_Parcelamento;
  std::string Tipo_de_financiamento;
  std::string Qtde_Parcelas;
  std::string Tipo_de_Cartao;
  std::string NSU;
  std::string Codigo_de_autorizacao;
  std::string Indice_rede_adquirente;
  std::string Numero_do_cartao;
  std::string Nome_do_Produto;
  std::string Valor_devido;
  std::string Valor_reajustado;
  std::string Data_pre_datado;
  std::string NSU_Original;
  std::string Mensagem_ao_operador;
  std::string Nome_do_Cartao;
  std::string Valor_original;
  std::string Valor_do_Troco;
  std::string Valor_do_Desconto;
  std::string Taxa_de_Servico;
  std::string Taxa_de_Embarque;
  std::string Data_vencimento;
  std::string Nome_do_cartao_padronizado;
  std::string Data_no_Comprovante;
  std::string Hora_No_Comprovante;
};

using TTEF_PAYGO_Resp = platform::TTEF_PAYGO_Resp;

// Request and answer share one record, so using it again carries the former answer along until
// executado, Resposta and Retorno_TEF are reset.
struct TTEF_PAYGO_Req {
  std::string nro_controle;
  std::string Forma_Pagamento;
  double Requisicao_valor = 0;
  int Requisicao_modalidade = 0;
  int Requisicao_Tipocartao = 0;
  int Requisicao_ModFinanciamento = 0;
  std::string Requisicao_documentNumber;
  std::string Requisicao_autorizador;
  bool executado = false;
  std::string Resposta;
  TTEF_PAYGO_Resp Retorno_TEF;
};

// Every field is text, value and installments included, so the amount cannot be compared with
// Requisicao_valor without a conversion.
struct TTEF_PAYER_Resp {
  std::string idPayer;
  std::string operationType;
  std::string companyId;
  std::string storeId;
  std::string terminalId;
  std::string transactionDateTime;
  std::string value;
  std::string paymentType;
  std::string paymentMethod;
  std::string paymentMethodSubType;
  std::string installments;
  std::string statusTransaction;
  std::string rejectionInfo;
  std::string acquirer;
  std::string flag;
  std::string thirdPartyId;
  std::string authorizerId;
  std::string documentNumber;
  std::string reducedShopPaymentReceipt;
  std::string reducedCustomerPaymentReceipt;
  std::string acquirerCNPJ;
};

struct TTEF_PAYER_Req {
  std::string Forma_Pagamento;
  double Requisicao_valor = 0;
  // This code and the two below default to 0, and the record cannot tell a chosen 0 from one never
  // set.
  int Requisicao_paymentMethod = 0;
  int Requisicao_paymentType = 0;
  int Requisicao_paymentMethodSubType = 0;
  std::string Requisicao_documentNumber;
  bool executado = false;
  std::string Resposta;
  TTEF_PAYER_Resp Retorno_TEF;
};

// The order fixes the numbers, from 0 for stcNENHUM to 4 for stcREMOVIDA_PELO_PSP. Add a new state
// at the end, so that numbers already in use keep their meaning.
enum class TStatusCobranca {
  stcNENHUM,
  stcATIVA,
  stcCONCLUIDA,
  stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
  stcREMOVIDA_PELO_PSP
};
// Separate from TStatusCobranca because a refund runs its own course: the charge can be
// stcCONCLUIDA while its refund is stdEM_PROCESSAMENTO.
enum class TStatusDevolucao { stdNENHUM, stdEM_PROCESSAMENTO, stdDEVOLVIDO, stdNAO_REALIZADO };

struct TPIX_Resp {
  std::string TxID;
  std::string QRCode;
  int QTDEConsultas = 0;
  bool Emerro = false;
  std::string E2E;
  TStatusCobranca StatusCobranca = TStatusCobranca::stcNENHUM;
  TStatusDevolucao StatusDevolucao = TStatusDevolucao::stdNENHUM;
  std::string transactionDateTime;
  // Text, while Requisicao_valor of the request is a double.
  std::string value;
  std::string statusTransaction;
  std::string rejectionInfo;
};

struct TPIX_Req {
  std::string Forma_Pagamento;
  double Requisicao_valor = 0;
  bool executado = false;
  std::string Resposta;
  int cod_cliente = 0;
  TPIX_Resp Retorno_PIX;
};

// Instalment plans (kept with the automation data module).
struct TParcelas {
  std::string numero_duplicata;
  std::string numero_nosso;
  TDateTime vencimento_parcela = 0;
  double valor_parcela = 0;
  std::string forma_pgto;
};
using TListaParcelas = std::vector<TParcelas>;

// Not interchangeable with TParcelas: this one has no document numbers, adds vl_juro and names the
// shared values differently.
struct TVenda_parcelas {
  TDateTime vencimento = 0;
  double valor = 0;
  std::string forma;
  double vl_juro = 0;
};

}  // namespace app
