// Recording the sale in progress: everything goes into one script run in
// one transaction of the shared database, after the card, PIX and agent
// lines are authorised; then the NFC-e or the receipts, and the reset.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/record/cash_movements.h"
#include "app/sale/record/payment_lines.h"
#include "app/sale/record/pickup_tickets.h"
#include "app/sale/record/record_values.h"
#include "app/sale/record/sale_finish.h"
#include "app/sale/record/store_credit.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "platform/rounding.h"

namespace app {

namespace gv = gravacao;
using platform::RoundABNT;

namespace {

constexpr int kEventoReceber = 1;
constexpr int kEventoConvenio = 2;
constexpr int kEventoPayer = 5;
constexpr int kEventoTefApi = 7;
constexpr int kEventoPix = 8;

std::string Q(const std::string& Texto) { return RemoveAcentos(Texto); }

// The company settings the recording reads.
struct TAjustesEmpresa {
  int tipo_taxa_servico = 0;
  long long codigo_taxa_servico = 0;
  std::string ref_taxa_servico, descricao, NCM_Padrao, NFCe_CSOSN_Sem_ST, NFCe_CFOP_Sem_ST,
      PIS_COFINS_CST;
  double tributos_nacionais = 0;
};

TAjustesEmpresa LerAjustes(Tdm& Dados) {
  TAjustesEmpresa a;
  TConsulta c(Dados.dbdados);
  auto& q = c.Abrir({"select * from confignf", {}});
  if (!q.Eof()) {
    a.tipo_taxa_servico = static_cast<int>(gv::Inteiro(q, "tipo_taxa_servico"));
    a.codigo_taxa_servico = gv::Inteiro(q, "codigo_taxa_servico");
    a.NCM_Padrao = gv::Texto(q, "NCM_Padrao");
    a.NFCe_CSOSN_Sem_ST = gv::Texto(q, "NFCe_CSOSN_Sem_ST");
    a.NFCe_CFOP_Sem_ST = gv::Texto(q, "NFCe_CFOP_Sem_ST");
    a.PIS_COFINS_CST = gv::Texto(q, "PIS_COFINS_CST");
    a.tributos_nacionais = gv::Real(q, "tributos_nacionais");
  }
  q.Close();
  // The fee's reference and description are those of the product it names.
  if (a.codigo_taxa_servico != 0) {
    auto& p = c.Abrir({"select ref,descricao from produtos where codigo=:codigo",
                       {{"codigo", std::int64_t{a.codigo_taxa_servico}}}});
    if (!p.Eof()) {
      a.ref_taxa_servico = gv::Texto(p, "ref");
      a.descricao = gv::Texto(p, "descricao");
    }
    p.Close();
  }
  return a;
}

// An item of the sale in progress as the recording writes it.
struct TItemGravado {
  long long codigo = 0, vendedor = 0, impressora = 0, numero_ticket = 0, codigo_da_unidade = 0,
            item_na_venda = 0, PRE_Numero = 0, PRE_Item = 0;
  bool tem_impressora = false, tem_ticket = false, tem_unidade = false, tem_vendedor = false,
       tem_pre = false;
  std::string barra, ref, descricao, PRE_Obs;
  double qtde = 0, valor_unitario = 0, desconto_percentual = 0, valor_liq_unitario = 0,
         total_bruto = 0, qtde_de_unidades_vendidas = 0;
};

std::vector<TItemGravado> LerItens(Tdm& Dados) {
  std::vector<TItemGravado> itens;
  TConsulta c(Dados.dblocal);
  auto& q = c.Abrir({"select * from vendanfce order by item_na_venda", {}});
  for (; !q.Eof(); q.Next()) {
    TItemGravado i;
    i.codigo = gv::Inteiro(q, "codigo");
    i.barra = gv::Texto(q, "barra");
    i.ref = gv::Texto(q, "ref");
    i.descricao = gv::Texto(q, "descricao");
    i.qtde = gv::Real(q, "qtde");
    i.valor_unitario = gv::Real(q, "valor_unitario");
    i.desconto_percentual = gv::Real(q, "desconto_percentual");
    i.valor_liq_unitario = gv::Real(q, "valor_liq_unitario");
    i.total_bruto = gv::Real(q, "total_bruto");
    i.tem_vendedor = !gv::Nulo(q, "vendedor");
    i.vendedor = gv::Inteiro(q, "vendedor");
    i.tem_impressora = !gv::Nulo(q, "impressora");
    i.impressora = gv::Inteiro(q, "impressora");
    i.tem_ticket = !gv::Nulo(q, "numero_ticket");
    i.numero_ticket = gv::Inteiro(q, "numero_ticket");
    i.tem_unidade = !gv::Nulo(q, "codigo_da_unidade");
    i.codigo_da_unidade = gv::Inteiro(q, "codigo_da_unidade");
    i.qtde_de_unidades_vendidas = gv::Nulo(q, "qtde_de_unidades_vendidas")
                                      ? i.qtde
                                      : gv::Real(q, "qtde_de_unidades_vendidas");
    i.item_na_venda = gv::Inteiro(q, "item_na_venda");
    i.tem_pre = !gv::Nulo(q, "PRE_Numero");
    i.PRE_Numero = gv::Inteiro(q, "PRE_Numero");
    i.PRE_Item = gv::Inteiro(q, "PRE_Item");
    i.PRE_Obs = gv::Texto(q, "PRE_Obs");
    itens.push_back(std::move(i));
  }
  q.Close();
  return itens;
}

// The composite key of a detail row: the sale's number, then the position.
long long Chave(long long Numero, long long Posicao) {
  return std::stoll(std::to_string(Numero) + std::to_string(Posicao));
}

std::string OuNulo(const std::optional<int>& v) {
  return v ? std::to_string(*v) : std::string("null");
}

}  // namespace

std::string Documento_Pagamento(platform::TDateTime Agora, int Numero_Caixa) {
  const auto p = platform::DecodeDateTime(Agora);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%02d%02d%d", p.year % 100, p.day, p.millisecond);
  long long momento = 0;
  try {
    momento = std::stoll(texto);
  } catch (const std::exception&) {
    momento = 0;
  }
  const std::string doze = "51" + ZerosEsquerda(momento, 5) + ZerosEsquerda(Numero_Caixa, 5);
  return doze + DigitoEAN13(doze);
}

int Codigo_Bandeira(const std::string& Bandeira) {
  static const char* const kBandeiras[] = {"VISA",      "MASTERCARD", "AMERICANEXPRESS",
                                           "SOROCRED",  "DINERSCLUB", "ELO",
                                           "HIPERCARD", "AURA",       "CABAL"};
  for (int i = 0; i < 9; ++i)
    if (Bandeira == kBandeiras[i]) return i;
  return 9;
}

bool TFinalizacaoVenda::Gravar_Venda(bool imprimir, double) {
  TPrincipal& P = Principal();
  TVendaEmAndamento& V = Venda();
  Tdm& D = Dados();
  const std::string titulo = P.NFCe_Titulo;
  const bool vermelho = P.NFCe_TituloVermelho;
  const auto restaurar_titulo = [&] {
    P.NFCe_Titulo = titulo;
    P.NFCe_TituloVermelho = vermelho;
  };

  Numerar_Tickets_Venda(D);

  const double total = RoundABNT(V.Atualizar_Totais_Venda(0), 2);
  const double pago = RoundABNT(V.Total_Pagamentos_Venda(), 2);
  const double acrescimos = V.Total_Acrescimos_Pagamentos();
  const double arredondamento = pago <= total ? total - pago : 0;
  if (P.Venda_cliente.codigo == 0) P.Venda_cliente.codigo = 1;
  const int cliente = P.Venda_cliente.codigo;
  TContadores contadores(D.dbdados);
  const double movimento = contadores.ProximoMovimento();
  const long long numero = contadores.ProximoNumeroCupom();
  const std::string num = std::to_string(numero);
  const platform::TDateTime agora = platform::Now();
  const TLogOperacoes log(P.Opcoes().PastaTrabalho);
  TScriptTransacao script(D.dbdados, log, "cupom_" + num + "_" + gv::CarimboArquivo(agora) + ".txt",
                          false);
  const bool convenio = V.Venda_Tem_Convenio();
  const std::string vencimento = convenio ? Calcular_Vencimento_Convenio(D, cliente) : "null";

  P.NFCe_Titulo = "GERANDO RECEITA...";
  P.NFCe_TituloVermelho = false;

  const TAjustesEmpresa ajustes = LerAjustes(D);
  const int tipo = P.Terminal_Tipo_de_Movimento;
  // The service fee as an item, the last one.
  if (P.Terminal_Taxa_de_Servicos &&
      (ajustes.tipo_taxa_servico == 1 || ajustes.tipo_taxa_servico == 3)) {
    const double taxa_item = RoundABNT(V.Total_Bruto_Venda() / 10, 4);
    // The next item's number, as item entry gives it: the last one's plus
    // one (a count could name an item already there).
    const std::string ultimo =
        TConsulta(D.dblocal).Texto({"select max(item_na_venda) from vendanfce", {}});
    const long long linhas = ultimo.empty() ? 0 : std::llround(TextoParaValor(ultimo));
    TConsulta(D.dblocal).Executar(
        {"insert into vendanfce (item_na_venda,codigo,barra,ref,descricao,un,qtde,valor_original,"
         "valor_unitario,valor_liq_unitario,total_liquido,total_bruto,desconto_percentual,"
         "deconto_valor,ncm,tributo_percentual,tributo_valor,CSOSN_CST,CFOP,CST_PIS_COFINS,"
         "vendedor)"
         " values(:item,:codigo,'',:ref,:descricao,'UN',1,:v1,:v2,:v3,:v4,:v5,0,0,:ncm,:tp,:tv,:"
         "csosn,"
         ":cfop,:cst,:vendedor)",
         {{"item", std::int64_t{linhas + 1}},
          {"codigo", std::int64_t{ajustes.codigo_taxa_servico}},
          {"ref", ajustes.ref_taxa_servico},
          {"descricao", Q(ajustes.descricao)},
          {"v1", taxa_item},
          {"v2", taxa_item},
          {"v3", taxa_item},
          {"v4", taxa_item},
          {"v5", taxa_item},
          {"ncm", ajustes.NCM_Padrao},
          {"tp", RoundABNT(ajustes.tributos_nacionais, 3)},
          {"tv", RoundABNT(ajustes.tributos_nacionais / 100 * taxa_item, 3)},
          {"csosn", ajustes.NFCe_CSOSN_Sem_ST},
          {"cfop", ajustes.NFCe_CFOP_Sem_ST},
          {"cst", ajustes.PIS_COFINS_CST},
          {"vendedor", std::int64_t{P.Terminal_Codigo_vendedor}}}});
  }

  long long ordem = 1;
  {
    TConsulta c(D.dbdados);
    auto& q = c.Abrir(
        {"select max(ordem_no_turno) ordem from cupom5 where data=" + gv::DataSQL(agora), {}});
    if (!q.Eof() && !gv::Nulo(q, "ordem")) ordem = gv::Inteiro(q, "ordem") + 1;
    q.Close();
  }
  const double taxa = P.Terminal_Taxa_de_Servicos &&
                              (ajustes.tipo_taxa_servico == 0 || ajustes.tipo_taxa_servico == 2)
                          ? V.Valor_Taxa_Servico()
                          : 0;
  const double frete = tipo == 3 ? V.Terminal_Vl_Frete : 0;
  const double bruto_venda = V.Total_Bruto_Venda();
  const double descontos_venda = V.Total_Descontos_Venda();
  const double bruto = RoundABNT(bruto_venda, 2);
  const double descontos = RoundABNT(descontos_venda, 2);
  const std::string hoje = gv::DataSQL(agora), hora = gv::HoraSQL(agora);

  script.Adicionar(
      "insert into cupom (numero,data,hora,codigo,produtos,desconto,encargos,arredondamento,total,"
      "movimento,terminal,turno_numero,codigo_func,tipo_de_venda,endereco_entrega,vl_frete) "
      "values(" +
          num + "," + hoje + "," + hora + "," + std::to_string(cliente) + "," + gv::Num(bruto) +
          "," + gv::Num(descontos) + "," + gv::Num(taxa + acrescimos) + "," +
          gv::Num(RoundABNT(arredondamento, 2)) + "," +
          gv::Num(RoundABNT(
              bruto_venda - descontos_venda - arredondamento + acrescimos + taxa + frete, 2)) +
          "," + gv::Num(std::llround(movimento)) + ",:terminal," +
          std::to_string(P.Terminal_numero_do_turno) + "," +
          std::to_string(P.Terminal_Codigo_vendedor) + "," + std::to_string(tipo) + "," +
          (V.Venda_Endereco_entrega == 0 ? std::string("null")
                                         : std::to_string(V.Venda_Endereco_entrega)) +
          "," + gv::Num(tipo == 3 ? V.Terminal_Vl_Frete : 0.0) + ")",
      {{"terminal", NomeDoComputador()}});
  if (!P.Numero_de_Romaneio.empty()) {
    const double romaneio = TextoParaValor(P.Numero_de_Romaneio);
    script.Adicionar("insert into cupom9(numero,romaneio) values(" + num + ",:romaneio)",
                     {{"romaneio", std::int64_t{std::llround(romaneio)}}});
  }
  if (!(V.obs_linha_1 + V.obs_linha_2 + V.obs_linha_3 + V.obs_linha_4).empty())
    script.Adicionar(
        "insert into cupom6(numero,obs1_venda,obs2_venda,obs3_venda,obs4_venda)values(" + num +
            ",:o1,:o2,:o3,:o4)",
        {{"o1", Q(V.obs_linha_1)},
         {"o2", Q(V.obs_linha_2)},
         {"o3", Q(V.obs_linha_3)},
         {"o4", Q(V.obs_linha_4)}});
  script.Adicionar("insert into cupom5 (numero,ordem_no_turno,numero_do_turno,data) values(" + num +
                   "," + std::to_string(ordem) + "," + std::to_string(P.Terminal_numero_do_turno) +
                   "," + hoje + ")");
  if (tipo == 3) {
    TConsulta c(D.dbdados);
    auto& s = c.Abrir(
        {"select codigo,ordem from statuspd where usar_no_painel=true order by codigo", {}});
    const bool tem_etapa = !s.Eof();
    const long long etapa = tem_etapa ? gv::Inteiro(s, "codigo") : 0;
    const std::string ordem_etapa = tem_etapa ? gv::Texto(s, "ordem") : std::string();
    s.Close();
    if (tem_etapa && agora < Terminal_DtHr_Entrega)
      script.Adicionar(
          "insert into cupom8(numero,etapa,ordem,data_para_entregar,hora_para_entregar) values(" +
              num + "," + std::to_string(etapa) + ",:ordem," + gv::DataSQL(Terminal_DtHr_Entrega) +
              "," + gv::HoraSQL(Terminal_DtHr_Entrega) + ")",
          {{"ordem", std::int64_t{std::llround(TextoParaValor(ordem_etapa))}}});
    auto& todas = c.Abrir({"select codigo,ordem from statuspd order by ordem", {}});
    for (; !todas.Eof(); todas.Next())
      script.Adicionar("insert into cupom7(numero,codigo_status) values(" + num + "," +
                       std::to_string(gv::Inteiro(todas, "codigo")) + ")");
    todas.Close();
  }

  const std::vector<TItemGravado> itens = LerItens(D);
  const std::string documento_venda = "V-" + num;
  const auto ficha_venda = [&](double qtde, const std::string& descricao, double debito,
                               double desconto, long long produto, const std::string& ref,
                               bool com_ref) {
    TParametrosSQL Parametros;
    Parametros.push_back({"descricao", std::string(descricao)});
    Parametros.push_back({"documento", documento_venda});
    if (com_ref) Parametros.push_back({"ref", std::string(ref)});
    script.Adicionar(
        "insert into ficha "
        "(codigo,data,qtde,descricao,documento,debito,credito,desconto,movimento,baixado,produto,"
        "ref,lctomanual,venda,dt_lcto,hora,vencimento,tipo_lancamento) values(" +
            std::to_string(cliente) + "," + hoje + "," + gv::Num(qtde) + ",:descricao,:documento," +
            gv::Num(debito) + ",0," + gv::Num(desconto) + "," + gv::Num(std::llround(movimento)) +
            ",false," + std::to_string(produto) + "," +
            (com_ref ? std::string(":ref") : std::string("null")) + ",false," + num + "," + hoje +
            "," + hora + "," + vencimento + ",0)",
        Parametros);
  };
  if (convenio && frete > 0)
    ficha_venda(1, "TAXA DE ENTREGA", frete, 0, itens.empty() ? 0 : itens.front().codigo, "",
                false);

  // The kit components consumed, by item.
  struct TComponente {
    long long codigo = 0, composicao = 0;
    double qtde = 0;
  };
  std::multimap<long long, TComponente> componentes;
  {
    TConsulta c(D.dblocal);
    auto& q = c.Abrir(
        {"select item_na_venda,codigo,codigo_da_composicao,qtde_vendida from vendanfce3", {}});
    for (; !q.Eof(); q.Next())
      componentes.emplace(
          gv::Inteiro(q, "item_na_venda"),
          TComponente{gv::Inteiro(q, "codigo"), gv::Inteiro(q, "codigo_da_composicao"),
                      gv::Real(q, "qtde_vendida")});
    q.Close();
  }
  const double liquido_itens = bruto - descontos;
  TConsulta custos(D.dbdados);
  for (std::size_t i = 0; i < itens.size(); ++i) {
    const TItemGravado& it = itens[i];
    const long long chave = Chave(numero, static_cast<long long>(i + 1));
    const double parte = liquido_itens != 0 ? it.qtde * it.valor_liq_unitario / liquido_itens : 0;
    double custo = 0;
    {
      auto& q = custos.Abrir({"select custo from produtos where codigo=:codigo and apagado<>true",
                              {{"codigo", std::int64_t{it.codigo}}}});
      if (!q.Eof()) custo = RoundABNT(gv::Real(q, "custo"), 3);
      q.Close();
    }
    const double por_unidade = it.qtde != 0 ? 1 / it.qtde : 0;
    script.Adicionar(
        "insert into cupom1 "
        "(item,numero,codigo,barra,qtde,custo,valor_bruto_unitario,desconto_percentual,"
        "valor_arredondamento_unitario,codigo_func,tipo_de_venda,vl_encargos,impressora) values(" +
            std::to_string(chave) + "," + num + "," + std::to_string(it.codigo) + ",:barra," +
            gv::Num(it.qtde) + "," + gv::Num(custo) + "," + gv::Num(it.valor_unitario) + "," +
            gv::Num(RoundABNT(it.desconto_percentual, 2)) + "," +
            gv::Num(RoundABNT(RoundABNT(arredondamento, 2) * parte * por_unidade, 3)) + "," +
            std::to_string(it.tem_vendedor && it.vendedor != 0 ? it.vendedor
                                                               : P.Terminal_Codigo_vendedor) +
            "," + std::to_string(tipo) + "," +
            gv::Num(RoundABNT((taxa + acrescimos) * parte * por_unidade, 3)) + "," +
            std::to_string(it.tem_impressora ? it.impressora : 0) + ")",
        {{"barra", Q(it.barra)}});
    if (it.tem_pre)
      script.Adicionar(
          "update pre1 set Status_item=2,Obs=:obs where numero=" + std::to_string(it.PRE_Numero) +
              " and item=" + std::to_string(it.PRE_Item),
          {{"obs", it.PRE_Obs}});
    if (it.tem_impressora)
      script.Adicionar("insert into cupom10(numero,item,impressora,numero_ticket) values(" + num +
                       "," + std::to_string(chave) + "," + std::to_string(it.impressora) + "," +
                       (it.tem_ticket ? std::to_string(it.numero_ticket) : std::string("null")) +
                       ")");
    if (convenio)
      ficha_venda(it.qtde, Q(it.descricao), it.total_bruto, it.desconto_percentual, it.codigo,
                  Q(it.ref), true);
    const long long estoque =
        it.tem_unidade && it.codigo_da_unidade != 0 ? it.codigo_da_unidade : it.codigo;
    script.Adicionar("update produtos set qtde=0 where codigo=" + std::to_string(estoque) +
                     " and qtde is null");
    script.Adicionar("update produtos set qtde=qtde-" + gv::Num(it.qtde_de_unidades_vendidas) +
                     " where codigo=" + std::to_string(estoque));
    const auto [de, ate] = componentes.equal_range(it.item_na_venda);
    for (auto c = de; c != ate; ++c) {
      const std::string componente = std::to_string(c->second.composicao);
      script.Adicionar("update produtos set qtde=0 where codigo=" + componente +
                       " and qtde is null");
      script.Adicionar("update produtos set qtde=qtde-" + gv::Num(c->second.qtde) +
                       " where codigo=" + componente);
      script.Adicionar(
          "insert into cupom4 (numero,item_na_venda,codigo,codigo_da_composicao,qtde_vendida) "
          "values(" +
          num + "," + std::to_string(chave) + "," + std::to_string(c->second.codigo) + "," +
          componente + "," + gv::Num(c->second.qtde) + ")");
    }
  }
  {
    TConsulta c(D.dblocal);
    // An add-on names its item by `item_na_venda`; the key takes the
    // item's position in the sale.
    std::map<long long, long long> posicoes;
    for (std::size_t i = 0; i < itens.size(); ++i)
      posicoes[itens[i].item_na_venda] = static_cast<long long>(i + 1);
    auto& q = c.Abrir({"select item,codigo,descricao,valor from vendanfce2", {}});
    for (; !q.Eof(); q.Next()) {
      const long long item = gv::Inteiro(q, "item");
      const auto posicao = posicoes.find(item);
      script.Adicionar(
          "insert into cupom3 (NUMERO,ITEM,CODIGO,DESCRICAO,VALOR) values(" + num + "," +
              std::to_string(Chave(numero, posicao == posicoes.end() ? item : posicao->second)) +
              "," + std::to_string(gv::Inteiro(q, "codigo")) + ",:descricao," +
              gv::Num(gv::Real(q, "valor")) + ")",
          {{"descricao", Q(gv::Texto(q, "descricao"))}});
    }
    q.Close();
  }

  // The payment lines, each authorised when it must be.
  std::vector<TLinhaPagamento> linhas = Ler_Linhas_Pagamento(D);
  bool falhou = false;
  bool tem_carne = false;
  int nfce_reservado = 0;
  const TTurnoCaixa turno{P.Terminal_numero_do_turno, P.login.Usuario_secundario_codigo,
                          P.login.Usuario_principal_codigo};
  bool autorizou = false;
  for (TLinhaPagamento& l : linhas) {
    const std::string dup = Documento_Pagamento(platform::Now(), contadores.ProximoNumeroCaixa());
    const TComandoSQL caixa = Montar_Movimento_Caixa(turno, l.forma, kLancamentoVenda, numero,
                                                     movimento, l.valor_pgto_nfe);
    script.Adicionar(caixa.sql, caixa.parametros);
    const int evento = l.evento.value_or(-1);
    const platform::TDateTime venc = l.venc == 0 ? std::floor(agora) : l.venc;
    if (evento == kEventoReceber) {
      script.Adicionar(
          "insert into ficha "
          "(codigo,data,qtde,descricao,documento,debito,credito,desconto,movimento,baixado,funcion,"
          "lctomanual,devolucao,venda,dt_lcto,hora,tipo_lancamento,vencimento) values(" +
              std::to_string(cliente) + "," + hoje + ",1,'PARCELAMENTO DA VENDA',:dup," +
              gv::Num(l.valor_pgto_nfe) + ",0,0," + gv::Num(std::llround(movimento)) +
              ",false,1,false,0," + num + "," + hoje + "," + hora + ",6," + gv::DataSQL(venc) + ")",
          {{"dup", dup}});
      tem_carne = true;
    } else if ((evento == kEventoTefApi || evento == kEventoPix || evento == kEventoPayer) &&
               l.NSU.empty()) {
      bool recusado = false;
      TLinhaPagamento antes = l;
      if (evento != kEventoPix && Fiscal_NaoFiscal() == 0 && !P.emitir_nfe) {
        nfce_reservado =
            FServicos.Emissao.Proximo_numero_NFCe ? FServicos.Emissao.Proximo_numero_NFCe(true) : 0;
      }
      const std::string documento = Fiscal_NaoFiscal() == 0 && !P.emitir_nfe && nfce_reservado > 0
                                        ? "NFCe-" + std::to_string(nfce_reservado)
                                        : std::string();
      auto& pg = FServicos.Pagamento;
      if (evento == kEventoTefApi) {
        TTEF_PAYGO_Req r;
        r.Forma_Pagamento = l.forma;
        r.Requisicao_valor = l.valor_pgto_nfe;
        r.Requisicao_documentNumber = documento;
        if (pg.SA_Efetuar_Pagamento_TEF_PAYGO) pg.SA_Efetuar_Pagamento_TEF_PAYGO(r);
        const auto& a = r.Retorno_TEF;
        if (!pg.SA_Efetuar_Pagamento_TEF_PAYGO || a.statusTransaction != "APPROVED" ||
            a.idPaygo.empty()) {
          recusado = true;
        } else {
          std::string cnpj = TConsulta(D.dbdados).Texto(
              {"select cnpj from adquirentes where descricao=:a", {{"a", a.acquirer}}});
          if (cnpj.empty())
            cnpj = TConsulta(D.dbdados).Texto(
                {"select cnpj from adquirentes where rede_2=:a", {{"a", a.acquirer}}});
          l.NSU = a.idPaygo;
          l.rede = a.acquirer;
          l.Nome_do_Produto = a.flag;
          l.cAut = a.authorizerId;
          l.tBand = Codigo_Bandeira(a.flag);
          l.CNPJ = cnpj;
          l.tpIntegra = 1;
        }
      } else if (evento == kEventoPix) {
        TPIX_Req r;
        r.Forma_Pagamento = l.forma;
        r.cod_cliente = cliente;
        r.Requisicao_valor = l.valor_pgto_nfe;
        if (pg.SA_Efetuar_Pagamento_PIX) pg.SA_Efetuar_Pagamento_PIX(r);
        if (!pg.SA_Efetuar_Pagamento_PIX || r.Retorno_PIX.statusTransaction != "APPROVED" ||
            r.Retorno_PIX.TxID.empty()) {
          recusado = true;
        } else {
          l.NSU = r.Retorno_PIX.TxID;
          l.E2E = r.Retorno_PIX.E2E;
          l.tpIntegra = 1;
        }
      } else {
        TTEF_PAYER_Req r;
        r.Forma_Pagamento = l.forma;
        r.Requisicao_valor = l.valor_pgto_nfe;
        r.Requisicao_documentNumber = documento;
        if (pg.Efetuar_Pagamento_Payer) pg.Efetuar_Pagamento_Payer(r);
        const auto& a = r.Retorno_TEF;
        if (!pg.Efetuar_Pagamento_Payer || a.statusTransaction != "APPROVED" || a.idPayer.empty()) {
          recusado = true;
        } else {
          l.NSU = a.idPayer;
          l.rede = a.acquirer;
          l.Nome_do_Produto = a.flag;
          l.cAut = a.authorizerId;
          l.tBand = Codigo_Bandeira(a.flag);
          l.CNPJ = a.acquirerCNPJ;
          l.tpIntegra = 1;
        }
      }
      if (recusado) {
        l = antes;
        falhou = true;
      } else {
        autorizou = true;
      }
    }
    if (evento != kEventoConvenio && convenio) {
      P.NFCe_Titulo = "Processando Convênio Pgto...";
      script.Adicionar(
          "insert into ficha "
          "(codigo,data,qtde,descricao,documento,debito,credito,desconto,movimento,baixado,funcion,"
          "lctomanual,devolucao,venda,dt_lcto,hora,tipo_lancamento) values(" +
              std::to_string(cliente) + "," + hoje + ",1,'PAGAMENTO PARCIAL DA VENDA',:dup,0," +
              gv::Num(l.liquido) + ",0," + gv::Num(std::llround(movimento)) + ",false,1,false,0," +
              num + "," + hoje + "," + hora + ",8)",
          {{"dup", dup}});
    }
    script.Adicionar(
        "insert into cupom2(numero,dup,venc,valor,forma,evento,vl_pgto,tpIntegra,CNPJ,indPag,tBand,"
        "liquido,cAut,NSU,E2E) values(" +
            num + ",:dup," + gv::DataSQL(venc) + "," + gv::Num(l.valor_pgto_nfe) + ",:forma," +
            OuNulo(l.evento) + "," + gv::Num(l.valor) + "," + OuNulo(l.tpIntegra) + ",:cnpj," +
            OuNulo(l.indPag) + "," + OuNulo(l.tBand) + "," + gv::Num(l.liquido) +
            ",:caut,:nsu,:e2e)",
        {{"dup", dup},
         {"forma", l.forma},
         {"cnpj", l.CNPJ},
         {"caut", l.cAut},
         {"nsu", l.NSU},
         {"e2e", l.E2E}});
  }
  // What the providers authorised stays on its line, whatever follows.
  if (autorizou) Gravar_Linhas_Pagamento(D, linhas);
  if (falhou) {
    Alerta("Transação (TEF ou PIX)  não aprovada, operação cancelada.", 0);
    restaurar_titulo();
    return false;
  }

  try {
    script.Executar();
  } catch (...) {
    restaurar_titulo();
    throw;
  }
  TConsulta(D.dblocal).Executar({"delete from vendanfce1", {}});
  if (dmbalc != nullptr)
    if (auto* pagamentos = dmbalc->Tabela("tblpgto"); pagamentos != nullptr && pagamentos->Active())
      while (!pagamentos->IsEmpty()) {
        pagamentos->First();
        pagamentos->Delete();
      }
  cupom_atual = numero;
  double total_gravado = 0;
  {
    TConsulta c(D.dbdados);
    auto& q = c.Abrir({"select total from cupom where numero=" + num, {}});
    if (!q.Eof()) total_gravado = gv::Real(q, "total");
    q.Close();
  }
  Gravar_log("FINALIZADA A VENDA NRo " + num + " R$ " + FormataValor(total_gravado));

  if (Fiscal_NaoFiscal() != 0 || P.emitir_nfe) {
    if (imprimir) Imprimir_Nao_Fiscal(numero, tem_carne);
  } else {
    Emitir_NFCe_Venda(numero, nfce_reservado);
    Imprimir_Tickets_Retirada_Venda(D, numero, P.login.Usuario_principal_codigo,
                                    P.login.Usuario_principal_Nome);
  }
  {
    TConsulta local(D.dblocal);
    auto& p = local.Abrir({"select imprimir_guia_producao_venda from path", {}});
    const bool guias = !p.Eof() && gv::Marcado(p, "imprimir_guia_producao_venda");
    p.Close();
    if (guias && FServicos.Emissao.Montar_Guia_Producao_Venda) {
      const TLista_Guia_Producao lista =
          FServicos.Emissao.Montar_Guia_Producao_Venda(static_cast<int>(numero));
      if (!lista.empty() && FServicos.Emissao.Imprimir_Guias_Producao)
        FServicos.Emissao.Imprimir_Guias_Producao(lista);
    }
  }
  Gravar_log("FECHAMENTO DE VENDA NRo" + num + " R$ " + FormataNumeroBR(total_gravado, 2));
  Venda_Finalizada(numero);

  // The screen's reset.
  if (V.Servicos.Desligar_Balanca) V.Servicos.Desligar_Balanca();
  V.Terminal_Consultar_item = false;
  P.limpar_campos = true;
  V.Linha.aviso = {"* * *", TCorFonte::Marinho};
  V.Venda_Endereco_entrega = 0;
  V.Terminal_Vl_Frete = 0;
  Terminal_DtHr_Entrega = 0;
  if (FServicos.Pedidos.Atualizar_Agenda_Entregas) FServicos.Pedidos.Atualizar_Agenda_Entregas();
  if (FTela.Ligacoes.Limpar_Comanda_Carregada)
    FTela.Ligacoes.Limpar_Comanda_Carregada();
  else
    V.comanda_geral_sistema = TComanda{};
  if (FServicos.Pedidos.Limpar_Prevenda_Carregada)
    FServicos.Pedidos.Limpar_Prevenda_Carregada();
  else
    V.prevenda_geral_sistema = TPre{};
  if (FServicos.Pedidos.Limpar_Pedido_Carregado)
    FServicos.Pedidos.Limpar_Pedido_Carregado();
  else
    V.pedido_geral_sistema = TPedido{};
  restaurar_titulo();
  Verificar_Limite_Sangria();
  return true;
}

// Finished (or recorded with its NFC-e pending): the sale in progress is
// cleared and the delivery stages scheduled.
void TFinalizacaoVenda::Venda_Finalizada(long long Numero) {
  Principal().numero_da_ultima_venda = static_cast<int>(Numero);
  if (FServicos.Pedidos.Encerrar_Comandas_Quitadas) FServicos.Pedidos.Encerrar_Comandas_Quitadas();
  Venda().Limpar_Venda();
  Programar_Etapas_Entrega(Numero);
}

bool TFinalizacaoVenda::Emitir_NFCe_Venda(long long Numero, int Numero_NFCe) {
  int resultado = kNFCeNaoGerada;
  try {
    resultado = FServicos.Emissao.Emitir_NFCe
                    ? FServicos.Emissao.Emitir_NFCe(static_cast<int>(Numero), Numero_NFCe)
                    : kNFCeNaoGerada;
  } catch (const std::exception& e) {
    Gravar_log("FALHA NA EMISSAO DA NFCE DA VENDA NRo " + std::to_string(Numero) + ": " + e.what());
    resultado = kNFCeNaoGerada;
  }
  if (resultado == 0 || resultado == 1) {
    nfce_pendente = false;
    return true;
  }
  NFCe_Pendente(Numero);
  return false;
}

// A paid sale is never erased because its document failed: it stays
// recorded with its NFC-e pending, to be issued again from btnfce.
void TFinalizacaoVenda::NFCe_Pendente(long long Numero) {
  nfce_pendente = true;
  Gravar_log("NFCE PENDENTE DA VENDA NRo " + std::to_string(Numero));
  Bipe();
  Alerta("A NFC-e não foi emitida. A venda ficou gravada com a NFC-e pendente !", 0);
}

void TFinalizacaoVenda::Imprimir_Nao_Fiscal(long long Numero, bool Tem_Carne) {
  int modelo = 0, vias = 0, carne = 2, romaneio = 0;
  bool reimprimir = false;
  {
    TConsulta local(Dados().dblocal);
    auto& p = local.Abrir({"select * from path", {}});
    if (!p.Eof()) {
      modelo = static_cast<int>(gv::Inteiro(p, "NFCE_danfce_modelo"));
      vias = static_cast<int>(gv::Inteiro(p, "COMPROVANTE_Vias"));
      carne = gv::Nulo(p, "Impressao_do_Carne")
                  ? 2
                  : static_cast<int>(gv::Inteiro(p, "Impressao_do_Carne"));
      romaneio = static_cast<int>(gv::Inteiro(p, "Romaneio_vias_impresso"));
      reimprimir = gv::Marcado(p, "Nao_Fiscal_reimprimir_cupom");
    }
    p.Close();
  }
  auto& e = FServicos.Emissao;
  const int venda = static_cast<int>(Numero);
  const auto imprimir_uma = [&] {
    if (modelo == 1) {
      if (e.Imprimir_Recibo_Venda) e.Imprimir_Recibo_Venda(venda);
      return;
    }
    if (modelo != 0 && modelo != 2) return;
    if (e.Imprimir_Comprovante_Venda) {
      e.Imprimir_Comprovante_Venda(venda);
      for (int i = 0; i < vias; ++i) e.Imprimir_Comprovante_Venda(venda);
    }
    if (Tem_Carne) {
      bool carne_sim = carne == 0;
      if (carne == 1) {
        Bipe();
        carne_sim = Alerta("Imprimir o carnê de pagamento", 1);
      }
      if (carne_sim && e.Imprimir_Carne) e.Imprimir_Carne(venda);
    }
    Imprimir_Tickets_Retirada_Venda(Dados(), Numero, Principal().login.Usuario_principal_codigo,
                                    Principal().login.Usuario_principal_Nome);
    for (int i = 0; i < romaneio; ++i)
      if (e.Imprimir_Romaneio_Entrega) e.Imprimir_Romaneio_Entrega(venda);
  };
  // With reprinting on the question comes back after every printing; a
  // bounded number of rounds keeps a stuck answer from looping for ever.
  for (int rodada = 0; rodada < 100; ++rodada) {
    Bipe();
    if (!Alerta("Imprimir comprovante ?", 1)) break;
    imprimir_uma();
    if (!reimprimir) break;
  }
}

}  // namespace app
