#include "app/emission/nfce_after/sale_reload.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/sale_in_progress.h"
#include "platform/date_time.h"
#include "platform/rounding.h"

namespace app {

namespace {

using platform::RoundABNT;

const platform::TField* Campo(const rovida::TROVIDAQuery& q, const char* coluna) {
  const auto* campo = const_cast<rovida::TROVIDAQuery&>(q).FindField(coluna);
  return campo == nullptr || campo->IsNull() ? nullptr : campo;
}

std::string Txt(const rovida::TROVIDAQuery& q, const char* coluna) {
  const auto* c = Campo(q, coluna);
  if (c == nullptr) return {};
  std::string t = c->AsString();
  const auto ini = t.find_first_not_of(' ');
  if (ini == std::string::npos) return {};
  return t.substr(ini, t.find_last_not_of(' ') - ini + 1);
}

double Num(const rovida::TROVIDAQuery& q, const char* coluna) {
  const auto* c = Campo(q, coluna);
  return c == nullptr ? 0 : c->AsFloat();
}

int Int(const rovida::TROVIDAQuery& q, const char* coluna) {
  const auto* c = Campo(q, coluna);
  if (c == nullptr) return 0;
  try {
    return std::stoi(c->AsString());
  } catch (const std::exception&) {
    return 0;
  }
}

// What the reload reads of a recorded item, copied so that no query stays
// open while the local tables are written.
struct TItemGravado {
  int codigo = 0;
  std::string barra;
  double qtde = 0, bruto = 0, desconto_percentual = 0, custo = 0;
};

struct TPagamentoGravado {
  std::string forma, CNPJ, NSU, cAut, E2E;
  platform::TDateTime venc = 0;
  bool tem_venc = false;
  double valor = 0, vl_pgto = 0, liquido = 0;
  int evento = 0, tpIntegra = 0, indPag = 0, tBand = 0;
};

struct TComponente {
  int codigo = 0;
  double qtde = 1;
};

// A write of the sale's local tables, committed whole.
void NoLocal(Tdm& dm, const TComandoSQL& comando) {
  auto& local = dm.dblocal;
  local.StartTransaction();
  try {
    TConsulta(local).Executar(comando);
    local.Commit();
  } catch (...) {
    if (local.InTransaction()) local.Rollback();
    throw;
  }
}

}  // namespace

void Recarregar_Venda(TVendaEmAndamento& Venda_Atual, int Venda) {
  Tdm& dm = Venda_Atual.Principal.Dados();
  TBuscasProduto buscas(dm);

  std::string ncm_padrao;
  double tributos_nacionais = 0;
  {
    TConsulta c(dm.dbdados);
    auto& q = c.Abrir({"select NCM_Padrao,tributos_nacionais from confignf", {}});
    if (!q.Eof()) {
      ncm_padrao = Txt(q, "NCM_Padrao");
      tributos_nacionais = Num(q, "tributos_nacionais");
    }
    q.Close();
  }
  // Items without an NCM of their own take the default NCM's rate, else
  // the shop's national rate: no item inherits the rate of the one before.
  const double aliquota_padrao = !ncm_padrao.empty() && buscas.NCMCadastrado(ncm_padrao)
                                     ? buscas.AliquotaIBPTTotal(ncm_padrao)
                                     : tributos_nacionais;

  std::vector<TItemGravado> itens;
  {
    TConsulta c(dm.dbdados);
    auto& q =
        c.Abrir({"select item,codigo,barra,qtde,valor_bruto_unitario,desconto_percentual,"
                 "custo from cupom1 where numero=:n order by item",
                 {{"n", std::int64_t{Venda}}}});
    for (; !q.Eof(); q.Next())
      itens.push_back({Int(q, "codigo"), Txt(q, "barra"), Num(q, "qtde"),
                       Num(q, "valor_bruto_unitario"), Num(q, "desconto_percentual"),
                       Num(q, "custo")});
    q.Close();
  }

  int contador = 0;
  for (const auto& gravado : itens) {
    ++contador;
    Venda_Atual.Localizar_Produto(std::to_string(gravado.codigo));
    // A fresh record for every item, as the sale screen's reset leaves it.
    TItem_Venda_NFCe v;
    v.CST_PIS_COFINS = "07";
    v.codigo = gravado.codigo;
    v.barra = gravado.barra;
    v.valor_unitario = gravado.bruto;
    v.qtde = gravado.qtde;
    v.desconto_percentual = gravado.desconto_percentual;
    // The recorded item's derived columns, at their money precision.
    v.deconto_valor = RoundABNT(gravado.desconto_percentual / 100 * gravado.bruto, 2);
    v.valor_liq_unitario =
        RoundABNT(gravado.bruto - gravado.bruto * gravado.desconto_percentual / 100, 2);
    v.custo = gravado.custo;
    v.total_bruto = v.valor_unitario * v.qtde;
    v.total_liquido = v.valor_liq_unitario * v.qtde;

    std::string ncm_proprio;
    {
      TConsulta c(dm.dbdados);
      auto& q =
          c.Abrir({"select ref,descricao,un,marca,linha,valor_minimo_de_venda,Tipo_Produto,"
                   "ncm,impressora from produtos where codigo=:c",
                   {{"c", std::int64_t{v.codigo}}}});
      if (!q.Eof()) {
        v.ref = Txt(q, "ref");
        v.descricao = Txt(q, "descricao");
        v.un = Txt(q, "un");
        v.marca = Txt(q, "marca");
        v.linha = Txt(q, "linha");
        v.valor_minimo = Num(q, "valor_minimo_de_venda");
        v.tipo_de_complemento = Int(q, "Tipo_Produto");
        if (v.tipo_de_complemento == -1) v.tipo_de_complemento = 0;
        ncm_proprio = Txt(q, "ncm");
        v.impressora = Int(q, "impressora");
      }
      q.Close();
    }
    v.ncm = !ncm_proprio.empty() ? ncm_proprio : !ncm_padrao.empty() ? ncm_padrao : "00000000";
    v.tributo_percentual =
        !ncm_proprio.empty() ? buscas.AliquotaIBPTTotal(ncm_proprio) : aliquota_padrao;
    v.tributo_valor = v.tributo_percentual / 100 * v.total_liquido;
    {
      TConsulta c(dm.dbdados);
      auto& q = c.Abrir(
          {"select cst_icms,cfop from prod6 where codigo=:c", {{"c", std::int64_t{v.codigo}}}});
      const bool tem = !q.Eof();
      v.CSOSN_CST = tem ? Txt(q, "cst_icms") : std::string();
      v.CFOP = tem ? Txt(q, "cfop") : std::string();
      q.Close();
    }
    if (v.CSOSN_CST.empty()) v.CSOSN_CST = "400";
    if (v.CFOP.empty()) v.CFOP = "102";
    {
      TConsulta c(dm.dbdados);
      auto& q = c.Abrir({"select codigo_da_composicao,qtde from prod1 where codigo=:c",
                         {{"c", std::int64_t{v.codigo}}}});
      if (!q.Eof()) {
        v.codigo_da_unidade_embalada = Int(q, "codigo_da_composicao");
        v.qtde_de_unidades_vendidas = Num(q, "qtde") * v.qtde;
      } else {
        v.codigo_da_unidade_embalada = v.codigo;
        v.qtde_de_unidades_vendidas = v.qtde;
      }
      q.Close();
    }
    std::vector<TComponente> componentes;
    {
      TConsulta c(dm.dbdados);
      auto& q = c.Abrir({"select codigo_da_composicao,qtde from prod2 where codigo=:c",
                         {{"c", std::int64_t{v.codigo}}}});
      for (; !q.Eof(); q.Next())
        componentes.push_back(
            {Int(q, "codigo_da_composicao"), Campo(q, "qtde") == nullptr ? 1 : Num(q, "qtde")});
      q.Close();
    }
    v.produto_e_KIT = !componentes.empty();
    Venda_Atual.Venda_Produto = v;

    NoLocal(
        dm,
        {"insert into vendanfce(codigo,barra,ref,descricao,un,marca,linha,qtde,valor_original,"
         "valor_unitario,desconto_percentual,deconto_valor,valor_liq_unitario,total_liquido,"
         "total_bruto,ncm,tributo_percentual,tributo_valor,CSOSN_CST,CFOP,CST_PIS_COFINS,"
         "item_na_venda,custo,Tipo_Produto,impressora,codigo_da_unidade,qtde_de_unidades_vendidas) "
         "values(:codigo,:barra,:ref,:descricao,:un,:marca,:linha,:qtde,:valor_original,"
         ":valor_unitario,:desconto_percentual,:deconto_valor,:valor_liq_unitario,:total_liquido,"
         ":total_bruto,:ncm,:tributo_percentual,:tributo_valor,:CSOSN_CST,:CFOP,:CST_PIS_COFINS,"
         ":item_na_venda,:custo,:Tipo_Produto,:impressora,:codigo_da_unidade,"
         ":qtde_de_unidades_vendidas)",
         {{"codigo", std::int64_t{v.codigo}},
          {"barra", v.barra},
          {"ref", RemoveAcentos(v.ref)},
          {"descricao", RemoveAcentos(v.descricao)},
          {"un", RemoveAcentos(v.un)},
          {"marca", RemoveAcentos(v.marca)},
          {"linha", RemoveAcentos(v.linha)},
          {"qtde", v.qtde},
          {"valor_original", RoundABNT(v.valor_unitario, 4)},
          {"valor_unitario", RoundABNT(v.valor_unitario, 4)},
          {"desconto_percentual", RoundABNT(v.desconto_percentual, 3)},
          {"deconto_valor", RoundABNT(v.deconto_valor, 2)},
          {"valor_liq_unitario", RoundABNT(v.valor_liq_unitario, 4)},
          {"total_liquido", RoundABNT(v.total_liquido, 4)},
          {"total_bruto", RoundABNT(v.total_bruto, 4)},
          {"ncm", v.ncm},
          {"tributo_percentual", RoundABNT(v.tributo_percentual, 3)},
          {"tributo_valor", RoundABNT(v.tributo_valor, 3)},
          {"CSOSN_CST", v.CSOSN_CST},
          {"CFOP", v.CFOP},
          {"CST_PIS_COFINS", v.CST_PIS_COFINS},
          {"item_na_venda", std::int64_t{contador}},
          {"custo", v.custo},
          {"Tipo_Produto", std::int64_t{v.tipo_de_complemento}},
          {"impressora", std::int64_t{v.impressora}},
          {"codigo_da_unidade", std::int64_t{v.codigo_da_unidade_embalada}},
          {"qtde_de_unidades_vendidas", v.qtde_de_unidades_vendidas}}});
    for (const auto& componente : componentes)
      NoLocal(dm, {"insert into vendanfce3(item_na_venda,codigo,codigo_da_composicao,qtde_vendida) "
                   "values(:item,:codigo,:composicao,:qtde)",
                   {{"item", std::int64_t{contador}},
                    {"codigo", std::int64_t{v.codigo}},
                    {"composicao", std::int64_t{componente.codigo}},
                    {"qtde", v.qtde * componente.qtde}}});
  }

  std::vector<TPagamentoGravado> pagamentos;
  {
    TConsulta c(dm.dbdados);
    auto& q = c.Abrir({"select * from cupom2 where numero=:n", {{"n", std::int64_t{Venda}}}});
    for (; !q.Eof(); q.Next()) {
      if (Int(q, "tpIntegra") != 1) continue;
      TPagamentoGravado p;
      p.forma = Txt(q, "forma");
      p.CNPJ = Txt(q, "CNPJ");
      p.NSU = Txt(q, "NSU");
      p.cAut = Txt(q, "cAut");
      p.E2E = Txt(q, "E2E");
      if (const auto* venc = Campo(q, "venc")) {
        try {
          p.venc = venc->AsDateTime();
          p.tem_venc = p.venc != 0;
        } catch (const std::exception&) {
          p.tem_venc = false;
        }
      }
      p.valor = Num(q, "valor");
      p.vl_pgto = Num(q, "vl_pgto");
      p.liquido = Num(q, "liquido");
      p.evento = Int(q, "evento");
      p.tpIntegra = Int(q, "tpIntegra");
      p.indPag = Int(q, "indPag");
      p.tBand = Int(q, "tBand");
      pagamentos.push_back(std::move(p));
    }
    q.Close();
  }
  for (const auto& p : pagamentos)
    NoLocal(dm, {"insert into vendanfce1(venc,valor_pgto_nfe,forma,evento,valor,tpIntegra,CNPJ,"
                 "indPag,tBand,liquido,cAut,NSU,E2E) values(:venc,:valor_pgto_nfe,:forma,:evento,"
                 ":valor,:tpIntegra,:CNPJ,:indPag,:tBand,:liquido,:cAut,:NSU,:E2E)",
                 {{"venc", TDataSQL{p.tem_venc ? p.venc : std::floor(platform::Now())}},
                  {"valor_pgto_nfe", p.valor},
                  {"forma", p.forma},
                  {"evento", std::int64_t{p.evento}},
                  {"valor", p.vl_pgto},
                  {"tpIntegra", std::int64_t{p.tpIntegra}},
                  {"CNPJ", p.CNPJ},
                  {"indPag", std::int64_t{p.indPag}},
                  {"tBand", std::int64_t{p.tBand}},
                  {"liquido", p.liquido},
                  {"cAut", p.cAut},
                  {"NSU", p.NSU},
                  {"E2E", p.E2E}}});

  Venda_Atual.Limpar_Linha_Entrada();
}

}  // namespace app
