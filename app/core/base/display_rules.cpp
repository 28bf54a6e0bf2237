/*
 * Keeps a table from data module, component and field to a display rule, and answers look-ups in
 * it. A rule holds a function that gets the whole row and returns the text to show, so a field may
 * be computed from other columns. The table is built at the first look-up: formats first, then
 * derived values, code labels, states and the rules of the second module, a later entry replacing
 * an earlier one under the same key. TextoExibido finds the rule and runs it on the row, or
 * returns none when the field has no rule.
 */
#include "app/core/base/display_rules.h"

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "platform/rounding.h"

namespace app {

namespace {

using TLinha = TLinhaExibida;
using TChave = std::tuple<TModuloDados, std::string, std::string>;

// The fields that show their own value in a number format, as
// "component:field,field;" groups.
constexpr const char* kCamposDinheiro =
    "tblvenda:valor_complementos,valor_original;"
    "tblpgto:juro;"
    "tblcupom:produtos,desconto,encargos,arredondamento,total,vl_frete,vl_despesas;"
    "tblconfignf:tributos_nacionais,NFe_Aliquota_Aproveitamento_ICMS,PIS_Aliquota,COFINS_Aliquota,vl_max_prod,vl_max_venda;"
    "qrdevedores:debito,credito,total,desconto,limite;"
    "tblcompra1:vUnCom,vFrete,vSeg,vICMSST,vIPI,vOutro,vDesc,vBCSTRet,vICMSSTRet,pST;"
    "tblnfe:Total_ICMSTot_vTotTrib,Total_ICMSTot_vBC,Total_ICMSTot_vICMS,Total_ICMSTot_vPIS,Total_ICMSTot_vCOFINS,Total_ICMSTot_vBCST,Total_ICMSTot_vST,Total_ICMSTot_vIPI,Total_ICMSTot_vProd,Total_ICMSTot_vNF,Total_ICMSTot_vFrete,Total_ICMSTot_vOutro,Total_ICMSTot_vDesc,Total_ICMSTot_vFCPUFDest,Total_ICMSTot_vICMSUFDest,Total_ICMSTot_vICMSUFRemet;"
    "tblnfe2:valor;"
    "tblnfe1:ICMS_VL,VL_PROD,VL_BC_ICMS_ST,VL_ICMS_ST,VL_RED_BC,VL_IPI,VL_PIS,VL_COFINS,ICMS_Destinatario_aliq,FCP_Vl,PARTILHA_Perc_Origem,PARTILHA_Perc_Destino,TOTAL_Vl_Prod,ICMS_Vl_ICMS_Destinatario,IBPT_Vl_Tributos,VL_DESCONTO,vICMSUFDest,vICMSUFRemet,vBCSTRet,vICMSSTRet,pST;"
    "tblgerencial:vl_nfe,vl_nfce,vl_nf,vl_compra,vl_saida,vl_saida_fiscal,diferenca_valor;"
    "tblestoque:vl_custo_estoque,vl_venda_estoque,vl_compras,vl_vendas;"
    "tblcomplementos:valor;"
    "tblcp:valor,juro,multa,vlpgto;"
    "tblcomposicaoanp:pGLP,pGNn,pGNi;"
    "tblpre:produtos,servicos,encargos,descontos,liquido,produtos_cancelados;"
    "tblprod3:valor;"
    "tblromaneio:total;"
    "tblprodcupom:custo,valor_bruto_unitario,desconto_percentual,vl_encargos;"
    "qrperdas:qtde,custo,venda;"
    "qrresumogrupoperda:custo,venda;"
    "tblprod6:Qtde_Trib,vBCSTRet,vICMSSTRet,pST,icms,pis,cofins,red_bc,pFCP,pDif;"
    "tblprod7:preco,desconto_percentual;"
    "tblpdv2:valor_contado,valor_lancado;"
    "qrresumotipovenda:total;"
    "qrembalagens:custo,venda;"
    "qrresumovendaporembalagens:custo,venda;"
    "qrlistaprodtrib:custo,venda,icms,pis,cofins;"
    "tblabc:custo,venda,lucro,lucratividade,estoque,percentual_acumulado,tributos,SIMPLES;"
    "qrprodpromocao:preco;"
    "qrlistavenda:qtde,valor,desconto,venda,qtde_estoque,produtos,arredondamento;"
    "qranalisecupom:produtos,desconto,encargos,arredondamento,total,vl_frete,vl_despesas;"
    "tblcli2:taxa;"
    "tblcli:limite_de_credito,vl_frete;"
    "tblusuarios:comissao;"
    "tblvenda1:valor,valor_pgto_nfe,acrescimo_p,acrescimo_v,liquido;"
    "tblvenda2:valor;"
    "tblcupom2:valor,vl_pgto,acrescimo_p,acrescimo_v,liquido;"
    "tblcupom3:valor;"
    "qrentregas:produtos,vl_frete,total;"
    "qrformasgeral:entrada,saida;"
    "qrpdv1:valor_entrada,valor_saida;"
    "tblpre2:valor_entrada;"
    "qrpedidos:liquido;"
    "qrprod3_geral:valor;"
    "qrrelcont:total,qtde;"
    "qrresumofichavenc:debito,credito,desconto;"
    "qrresumoformaspdv:entrada,saida;"
    "qrresumolinhasturno:custo,valor,vl_nfce,vl_orcamento,qtde;"
    "qrresumovendasvendedor:qtde,custo,venda;"
    "qrresumovendedor:valor,comissao;"
    "tblmovprod1:estoque;"
    "tblmovprod:estoque;"
    "tblhistoricoprod:qtde_compra,qtde_venda,qtde_inventario,custo,valor,qtde_perdas;"
    "tblcompra2:valor;"
    "tblcomprar:qtde,custo,venda,custo_medio,qtde_compras,qtde_vendas,media_venda_diaria,media_compra_diaria,compras_para_qtde_dias,vl_total_compras,vl_total_vendas,qtde_comprada,custo_unit_compra,qtde_transferencias;"
    "tbldep:venda;"
    "tbldespesas:valor;"
    "qrgrupodespesas:qtde;"
    "qrresumodesp:total;"
    "qrsomadesp:total;"
    "qrresumodespgrupo:total;"
    "qrresumodespdia:total;"
    "tblresumomovprod:custo,desconto,liquido,venda,aicms,apis,vlpis,acofins,vlcofins,aipi,vlipi,vlicms,qtde;"
    "tblpre8:entrega_taxa_entrega;";
// Same group syntax as the list above. A field named in both would take this format, because this
// list is registered later.
constexpr const char* kCamposTresDecimais =
    "tblprod:custo,venda,qtde,valor_minimo_de_venda,preco;"
    "tblvenda:valor_unitario,deconto_valor,total_bruto,tributo_percentual,tributo_valor,custo;"
    "tblcompra1:qCom,vl_venda;"
    "tblnfe1:IPI_Aliquota,PIS_Aliquota,COFINS_Aliquota,pICMSST,pMVAST,pRedBCST,pRedBC,FCP_Aliq;"
    "tblgerencial:qtde_nfe,qtde_nfce,qtde_nf,qtde_compra,qtde_saida,diferenca_qtde,qtde_saida_fiscal;"
    "tblestoque:inventario,compras,vendas,estoque,custo_unitario,venda_unitario;"
    "tblprodcupom:valor_arredondamento_unitario,estoque_atual;"
    "qrpromocoes:qtde_venda,preco,qtde;"
    "qrporomocoes:preco,desconto_percentual,custo,venda,qtde;"
    "qrembalagens:qtde;"
    "qrresumovendaporembalagens:qtde;"
    "tblabc:qtde,percentual_venda;"
    "qrprodpromocao:qtde;"
    "qrprodcupom:qtde,valor_bruto_unitario,desconto_percentual,valor_arredondamento_unitario;"
    "qrprodcupom2:qtde;"
    "qrprodcupomthread:qtde;"
    "qrprodcupomanalise:qtde,valor_bruto_unitario,desconto_percentual,valor_arredondamento_unitario;";
// The last of the three lists to be registered, so it wins over the other two. Names must match
// component and column exactly, unusual spellings included, because the look-up compares whole
// strings.
constexpr const char* kCamposCincoDecimais =
    "tblvenda:qtde;"
    "tblprod2:qtde,custo,venda,preco_venda;"
    "tblnfe:aliquota_aproveitammento_icms;"
    "tblnfe1:qtde,desconto,ibpt_aliq_tributos,VL_Frete_Distribuido,VL_Despesas_Distribuido;";

// Gives the formatter the plain double-to-string signature that Formato and AdicionarFormatos take
// as a function pointer.
std::string Dinheiro(double v) { return FormataValor(v); }
std::string Tres(double v) { return FormataQtdeVariant(v); }
double R(double v, int casas) { return platform::RoundABNT(v, casas); }

// The rule reads the very column it is asked for, so the same rule fits any field of a list. N
// turns null into 0, so a null amount shows as a formatted zero and not as a blank.
TRegraExibicao Formato(std::string (*formato)(double)) {
  return {TTipoRegraExibicao::Formato,
          [formato](const TLinha& l, std::string_view campo) { return formato(l.N(campo)); }};
}

// The field name is dropped, since the function picks its own columns from the row. That is what
// lets one rule be registered under several components and field names.
TRegraExibicao Derivada(std::function<std::string(const TLinha&)> texto) {
  return {TTipoRegraExibicao::Derivada, [texto = std::move(texto)](const TLinha& l, std::string_view) {
            return texto(l);
          }};
}

// Formatting comes last, so the calculation keeps full precision unless the function itself
// rounds.
TRegraExibicao DerivadaDinheiro(std::function<double(const TLinha&)> valor) {
  return Derivada([valor = std::move(valor)](const TLinha& l) { return Dinheiro(valor(l)); });
}

// Code-to-label: the texts of the codes of a column; `nulo` for a null
// code, `outro` for a code not listed.
TRegraExibicao Vocabulario(std::string coluna, std::vector<std::pair<int, std::string>> textos, std::string nulo,
                           std::string outro) {
  return {TTipoRegraExibicao::Vocabulario,
          [coluna = std::move(coluna), textos = std::move(textos), nulo = std::move(nulo),
           outro = std::move(outro)](const TLinha& l, std::string_view) {
            const auto codigo = l.Numero(coluna);
            // Null must leave before the comparison: read through N it would become 0 and show the
            // label of code 0.
            if (!codigo) return nulo;
            // Codes are compared as doubles because Numero gives one; small whole numbers are
            // exact in a double, and a value such as 2.5 matches no code and ends at `outro`.
            for (const auto& [c, texto] : textos)
              if (static_cast<double>(c) == *codigo) return texto;
            return outro;
          }};
}

TRegraExibicao Vocabulario(std::string coluna, std::vector<std::pair<int, std::string>> textos,
                           std::string padrao) {
  // `padrao` serves null and unlisted codes alike. It is copied into both parameters; moving it
  // would leave one of them empty.
  return Vocabulario(std::move(coluna), std::move(textos), padrao, padrao);
}

// Works like Derivada; the kind stored with the rule is what differs.
TRegraExibicao Situacao(std::function<std::string(const TLinha&)> texto) {
  return {TTipoRegraExibicao::Situacao, [texto = std::move(texto)](const TLinha& l, std::string_view) {
            return texto(l);
          }};
}

// Holds the rules. Registro fills it once and then hands it out as const, so the pointers Achar
// returns stay valid until static objects are destroyed at exit.
class TRegistro {
 public:
  void Adicionar(TModuloDados m, const std::string& componentes, const std::string& campo, TRegraExibicao regra) {
    std::size_t inicio = 0;
    // With "tblcupom,qranalisecupom" the names are cut at 0 to 8 and 9 to 23; then inicio becomes
    // 24, past the size of 23, and the loop ends. Blanks are not trimmed, so write the names
    // without spaces.
    while (inicio <= componentes.size()) {
      auto fim = componentes.find(',', inicio);
      if (fim == std::string::npos) fim = componentes.size();
      // Each component gets its own copy of the rule, and a second registration under the same key
      // replaces the first.
      regras_.insert_or_assign({m, componentes.substr(inicio, fim - inicio), campo}, regra);
      inicio = fim + 1;
    }
  }

  // Walks the groups by cutting the view from the front, so the text behind `lista` is not
  // changed. The semicolon after the last group may be left out.
  void AdicionarFormatos(TModuloDados m, std::string_view lista, std::string (*formato)(double)) {
    while (!lista.empty()) {
      const auto fim = lista.find(';');
      // When no semicolon is left, fim is npos and substr takes the rest of the list.
      const std::string_view grupo = lista.substr(0, fim);
      const auto dois_pontos = grupo.find(':');
      // A group must contain its colon; without one the whole group would be taken both as the
      // component and as the field list.
      const std::string componente(grupo.substr(0, dois_pontos));
      std::string_view campos = grupo.substr(dois_pontos + 1);
      while (!campos.empty()) {
        const auto virgula = campos.find(',');
        Adicionar(m, componente, std::string(campos.substr(0, virgula)), Formato(formato));
        // The end is tested explicitly because npos + 1 wraps to 0, which would start the same
        // list over without end. The step to the next group below needs the test for the same
        // reason.
        campos = virgula == std::string_view::npos ? std::string_view() : campos.substr(virgula + 1);
      }
      lista = fim == std::string_view::npos ? std::string_view() : lista.substr(fim + 1);
    }
  }

  const TRegraExibicao* Achar(TModuloDados m, std::string_view componente, std::string_view campo) const {
    // The key owns its strings, so both views are copied for the search; the match is exact, case
    // included.
    const auto i = regras_.find({m, std::string(componente), std::string(campo)});
    return i == regras_.end() ? nullptr : &i->second;
  }

 private:
  std::map<TChave, TRegraExibicao> regras_;
};

// Sale items: b gross unit price, p discount percentage, r rounding per unit.
double DescontoUnitario(const TLinha& l) { return l.N("desconto_percentual") / 100 * l.N("valor_bruto_unitario"); }
// A price of 50 with 10 percent gives 45. The rounding per unit is not taken off here; it has its
// own column.
double LiquidoUnitario(const TLinha& l) {
  const double b = l.N("valor_bruto_unitario");
  return b - b * l.N("desconto_percentual") / 100;
}

// The list of sold items: the discount per unit, the net unit price and the
// item's share of the sale's rounding.
struct TItemVendido {
  // q is the quantity, d the discount per unit, n the net unit price and s the share of the
  // rounding. The constructor must fill them in this order, since n needs d, and s needs q and n.
  double q, d, n, s;
  explicit TItemVendido(const TLinha& l) {
    q = l.N("qtde");
    const double v = l.N("valor");
    // desconto is a percentage: 10 on a price of 50 gives d = 5. Zero, null or a negative figure
    // counts as no discount.
    d = l.N("desconto") > 0 ? v * l.N("desconto") / 100 : 0;
    n = v - d;
    const double produtos = l.N("produtos");
    // The item's weight in the sale times the sale's rounding: q = 2 and n = 45 make 90 of
    // produtos 180, so arredondamento 0.50 gives s = 0.25. Without a positive produtos the share
    // is 0, which avoids the division.
    s = produtos > 0 ? R(q * n / produtos * l.N("arredondamento"), 4) : 0;
  }
};

double TotalLiquidoVenda(const TLinha& l) {
  double v = l.N("valor_liq_unitario") * l.N("qtde");
  // The 10 percent service charge goes on the line total: 3 times 20 is 60 and becomes 66. It
  // starts from the stored unit price, not from the shown one, which already has the charge in it.
  if (l.L("taxa_servico")) v += v * 10 / 100;
  return R(v, 5);
}

// Rules computed from the row. N and L read null as 0 and false, so a missing operand drops out of
// a sum instead of blanking the result. Divisors taken from the row are tested to be above zero
// first; keep that in any new rule.
void RegistrarDerivadas(TRegistro& r) {
  constexpr auto M = TModuloDados::Tdm;
  r.Adicionar(M, "tblcupom,qranalisecupom", "descontos",
              DerivadaDinheiro([](const TLinha& l) { return l.N("desconto") + l.N("arredondamento"); }));
  r.Adicionar(M, "tblcupom,qranalisecupom", "percentual_descontos_arredonda", DerivadaDinheiro([](const TLinha& l) {
                const double p = l.N("produtos");
                // A discount of 8 and a rounding of 2 on products of 200 show 5 percent.
                return p > 0 ? (l.N("desconto") + l.N("arredondamento")) / p * 100 : 0;
              }));
  // Three components show sold items with the same columns, so the six rules below are registered
  // for all of them at once; Adicionar splits the text at the commas.
  const std::string itens = "tblcupom1,tblcupom1analisecupom,tblprodcupom";
  r.Adicionar(M, itens, "descontos_geral_percentual", DerivadaDinheiro([](const TLinha& l) {
                const double b = l.N("valor_bruto_unitario");
                // A price of 50, 10 percent discount and 0.25 rounding per unit give (5 + 0.25) /
                // 50 * 100 = 10.5. This is the one percentage that counts discount and rounding
                // together.
                return b > 0 ? (DescontoUnitario(l) + l.N("valor_arredondamento_unitario")) / b * 100 : 0;
              }));
  r.Adicionar(M, itens, "desconto_valor_unitario", DerivadaDinheiro(DescontoUnitario));
  r.Adicionar(M, itens, "desconto_valor_total",
              DerivadaDinheiro([](const TLinha& l) { return DescontoUnitario(l) * l.N("qtde"); }));
  r.Adicionar(M, itens, "valor_arredondamento_total",
              DerivadaDinheiro([](const TLinha& l) { return l.N("qtde") * l.N("valor_arredondamento_unitario"); }));
  r.Adicionar(M, itens, "valor_liquido_unitario", DerivadaDinheiro(LiquidoUnitario));
  r.Adicionar(M, itens, "valor_liquido_total",
              DerivadaDinheiro([](const TLinha& l) { return LiquidoUnitario(l) * l.N("qtde"); }));

  // The number is the row's place in the current order, so it is not an identity: it can change
  // when rows are sorted or removed. A row that knows no position shows 0.
  r.Adicionar(M, "tblvenda", "item", Derivada([](const TLinha& l) { return std::to_string(l.Posicao()); }));
  r.Adicionar(M, "tblvenda", "desconto_percentual",
              Derivada([](const TLinha& l) { return Tres(R(l.N("desconto_percentual"), 5)); }));
  r.Adicionar(M, "tblvenda", "valor_liq_unitario", Derivada([](const TLinha& l) {
                double v = l.N("valor_liq_unitario");
                // Raises just the shown price, 20 becoming 22; the column itself keeps 20, from
                // which total_liquido makes its own addition.
                if (l.L("taxa_servico")) v += v * 10 / 100;
                return Tres(v);
              }));
  r.Adicionar(M, "tblvenda", "total_liquido", Derivada([](const TLinha& l) { return Tres(TotalLiquidoVenda(l)); }));

  // Positive when more was booked than counted: 500 booked and 480 counted show 20.
  r.Adicionar(M, "tblpdv2", "diferenca",
              DerivadaDinheiro([](const TLinha& l) { return l.N("valor_lancado") - l.N("valor_contado"); }));
  // Registered below under saldo and, for another component, under valor; a derived rule ignores
  // the field name, so one rule serves both.
  const auto saldo = DerivadaDinheiro([](const TLinha& l) { return l.N("entrada") - l.N("saida"); });
  r.Adicionar(M, "qrformasgeral,qrresumoformaspdv,qrresumoformaoperacao", "saldo", saldo);
  r.Adicionar(M, "qrresumo_operacao_pdv", "valor", saldo);

  r.Adicionar(M, "tblficha", "vldesconto", DerivadaDinheiro([](const TLinha& l) {
                // desconto is a percentage here and works on debit and credit with opposite signs:
                // with 10 percent, 200 debit and 50 credit give 20 - 5 = 15.
                return l.N("desconto") / 100 * l.N("debito") - l.N("desconto") / 100 * l.N("credito");
              }));
  r.Adicionar(M, "tblficha", "vldebito", DerivadaDinheiro([](const TLinha& l) {
                const double debito = l.N("debito"), credito = l.N("credito"), desconto = l.N("desconto");
                // Debit and credit are each reduced by the percentage before they are set off:
                // 200, 50 and 10 percent give 180 - 45 = 135, which is the plain balance of 150
                // less the 15 of vldesconto.
                return debito - debito * desconto / 100 - (credito - desconto / 100 * credito);
              }));
  // In these components desconto is an amount and is subtracted as it stands, unlike the
  // percentage in tblficha: 200 - 50 - 10 = 140.
  const auto liquido_ficha =
      DerivadaDinheiro([](const TLinha& l) { return l.N("debito") - l.N("credito") - l.N("desconto"); });
  r.Adicionar(M, "qrdevedores", "liquido", liquido_ficha);
  r.Adicionar(M, "qrdevedores", "saldo_disponivel", DerivadaDinheiro([](const TLinha& l) {
                const double limite = l.N("limite");
                // A limit of 500 with 140 owed leaves 360, and a debt above the limit shows
                // negative. Limit 0 shows 0 instead of the negated debt. The bracket repeats
                // liquido_ficha, so change both together.
                return limite != 0 ? limite - (l.N("debito") - l.N("credito") - l.N("desconto")) : 0;
              }));
  r.Adicionar(M, "qrresumofichavenc", "total", liquido_ficha);

  r.Adicionar(M, "qrlistavenda", "valor_liquido_total", DerivadaDinheiro([](const TLinha& l) {
                const TItemVendido i(l);
                // With q = 2, n = 45 and s = 0.25 the item shows 89.75.
                return i.q * i.n - i.s;
              }));
  r.Adicionar(M, "qrlistavenda", "vl_desconto_geral", DerivadaDinheiro([](const TLinha& l) {
                const TItemVendido i(l);
                // The counterpart of the net total: 5 * 2 + 0.25 = 10.25, which with the net 89.75
                // makes up the gross 100. A change to how s enters one rule must be made in the
                // other.
                return i.d * i.q + i.s;
              }));
  r.Adicionar(M, "qrlistavenda", "lucro", DerivadaDinheiro([](const TLinha& l) {
                const TItemVendido i(l);
                // Net after the rounding share, less cost: 89.75 - 2 * 30 = 29.75.
                return i.q * i.n - i.s - i.q * l.N("custo");
              }));
  r.Adicionar(M, "qrlistavenda", "total_custo", DerivadaDinheiro([](const TLinha& l) {
                // Returned units do not count: 5 sold and 2 returned at a cost of 30 give 90.
                return (l.N("qtde") - l.N("qtde_devolvida")) * l.N("custo");
              }));
  r.Adicionar(M, "qrlistavenda", "saldo_venda", DerivadaDinheiro([](const TLinha& l) { return l.N("qtde"); }));
  r.Adicionar(M, "tblpre", "produtos_liquido", DerivadaDinheiro([](const TLinha& l) { return l.N("produtos"); }));

  r.Adicionar(M, "tblprod", "margem", DerivadaDinheiro([](const TLinha& l) {
                const double custo = l.N("custo"), venda = l.N("venda");
                // Percentage on the cost: 30 to 45 is 50. A price at or below cost shows 0 and not
                // a negative margin, and a cost of 0 shows 0 as well.
                return custo > 0 && venda - custo > 0 ? (venda - custo) / custo * 100 : 0;
              }));
  r.Adicionar(M, "tblprod", "total_custo", DerivadaDinheiro([](const TLinha& l) { return l.N("qtde") * l.N("custo"); }));
  r.Adicionar(M, "tblprod2", "total",
              DerivadaDinheiro([](const TLinha& l) { return l.N("qtde") * l.N("preco_venda"); }));

  r.Adicionar(M, "tblcompra1", "lucro_unitario",
              DerivadaDinheiro([](const TLinha& l) { return l.N("venda") - l.N("custo"); }));
  r.Adicionar(M, "tblcompra1", "lucro_total",
              DerivadaDinheiro([](const TLinha& l) { return (l.N("venda") - l.N("custo")) * l.N("qtde"); }));
  r.Adicionar(M, "tblcompra1", "total_custo",
              DerivadaDinheiro([](const TLinha& l) { return l.N("qtde") * l.N("custo"); }));
  r.Adicionar(M, "tblcompra1", "total_venda",
              DerivadaDinheiro([](const TLinha& l) { return l.N("qtde") * l.N("vl_venda"); }));
  r.Adicionar(M, "tblcompra1", "margem", DerivadaDinheiro([](const TLinha& l) {
                const double custo = l.N("custo"), venda = l.N("vl_venda");
                // Both prices must be positive, but the price may lie below the cost, so this
                // margin can be negative: cost 40 and price 30 show -25, where the tblprod rule
                // would show 0.
                return custo > 0 && venda > 0 ? (venda - custo) / custo * 100 : 0;
              }));

  r.Adicionar(M, "tblmovprod", "lucro", DerivadaDinheiro([](const TLinha& l) { return l.N("valor") - l.N("custo"); }));
  r.Adicionar(M, "tblmovprod1", "lucro", DerivadaDinheiro([](const TLinha& l) {
                // A row without a sale value shows 0, so its cost does not appear as a loss.
                return l.N("valor") > 0 ? l.N("valor") - l.N("custo") : 0;
              }));
  r.Adicionar(M, "qrresumovendaporembalagens,qrresumovendasvendedor", "lucro",
              DerivadaDinheiro([](const TLinha& l) { return l.N("venda") - l.N("custo"); }));
  r.Adicionar(M, "qrresumovendaporembalagens", "lucratividade", DerivadaDinheiro([](const TLinha& l) {
                const double venda = l.N("venda");
                // Profit over the selling price, while margem below divides by the cost: cost 60
                // and sale 80 give 25 here and about 33.3 there.
                return venda > 0 ? (venda - l.N("custo")) / venda * 100 : 0;
              }));
  r.Adicionar(M, "qrresumovendaporembalagens", "margem", DerivadaDinheiro([](const TLinha& l) {
                const double custo = l.N("custo");
                return custo > 0 ? (l.N("venda") - custo) / custo * 100 : 0;
              }));
  r.Adicionar(M, "qrresumovendedor", "vl_comissao",
              DerivadaDinheiro([](const TLinha& l) { return l.N("comissao") / 100 * l.N("valor"); }));

  r.Adicionar(M, "tblnfe1", "IBPT_Total_Tributos", DerivadaDinheiro([](const TLinha& l) {
                // The rate is a percentage of the gross value, with the item's discount not taken
                // off: 2 * 50 at 20 percent gives 20.
                return l.N("qtde") * l.N("valor") * l.N("ibpt_aliq_tributos") / 100;
              }));
  r.Adicionar(M, "tblnfe1", "valor_bruto_total",
              DerivadaDinheiro([](const TLinha& l) { return R(l.N("qtde") * l.N("valor"), 2); }));
  r.Adicionar(M, "tblnfe1", "valor_desconto_total", DerivadaDinheiro([](const TLinha& l) {
                return l.N("qtde") * l.N("valor") * l.N("desconto") / 100;
              }));
  r.Adicionar(M, "tblnfe1", "vl_liquido_total", DerivadaDinheiro([](const TLinha& l) {
                const double bruto = l.N("qtde") * l.N("valor");
                // Rounded once, at the end: 3 * 3.33 is 9.99, less 10 percent is 8.991, shown as
                // 8.99. Rounding the unit price or the discount first could move the last cent.
                return R(bruto - bruto * l.N("desconto") / 100, 2);
              }));

  r.Adicionar(M, "tblresumomovprod", "margem", Derivada([](const TLinha& l) -> std::string {
                const double custo = l.N("custo"), liquido = l.N("liquido");
                // Blank, and not zero, unless the net exceeds the cost. Written as a negated test
                // it also blanks a value that is not a number, which a plain <= 0 would let
                // through.
                if (!(liquido - custo > 0)) return {};
                // A profit on a cost of 0 has no percentage and shows as zero.
                return Dinheiro(custo > 0 ? (liquido - custo) / custo * 100 : 0);
              }));
  // V is the amount of the open payment-form picker, which the screen puts
  // in the row as "valororiginal".
  r.Adicionar(M, "tblforma", "valor_com_desconto_forma", DerivadaDinheiro([](const TLinha& l) {
                const double v = l.N("valororiginal"), p = l.N("percentual_desconto_forma");
                // 100 with 5 percent gives 95; a null, zero or negative percentage leaves the
                // amount as it is.
                return p > 0 ? v - v * p / 100 : v;
              }));
  r.Adicionar(M, "tblsistema", "endereco_completo", Derivada([](const TLinha& l) {
                const std::string nro = l.Texto("nro").value_or(""), complemento = l.Texto("complemento").value_or("");
                std::string texto = l.Texto("endereco").value_or("");
                // The comma goes in when a number or a complement follows the street: "Rua A",
                // "10" and "Sala 2" give "Rua A, 10 Sala 2", and "Rua A" alone stays as it is.
                if (!(nro + complemento).empty()) texto += ", ";
                texto += nro;
                if (!complemento.empty()) texto += " ";
                return texto + complemento;
              }));
  r.Adicionar(M, "tblabc", "ICMS_PIS_COFINS", Derivada([](const TLinha& l) -> std::string {
                const auto v = l.Numero("ICMS_PIS_COFINS");
                if (!v) return {};
                // Tests that cest is present, not what it holds, so an empty text counts as well.
                // The brackets and the minus are added around the formatted amount; the value
                // itself is not negated.
                if (l.Texto("cest")) return "(-" + Dinheiro(*v) + ")";
                return Dinheiro(*v);
              }));
  r.Adicionar(M, "tblresumomovprod", "descaicms", Derivada([](const TLinha& l) -> std::string {
                const auto a = l.Numero("aicms");
                // Null must be caught before the comparisons: it shows as a formatted zero, while
                // a rate of 0 reads ISENÇÃO. Reading the column with N would merge the two.
                if (!a) return Dinheiro(0);
                // 97, 98 and 99 are markers kept in the rate column, so they are compared before
                // anything is formatted as a rate; a real rate such as 18 falls through to the
                // last line.
                if (*a == 97) return "ICMS ST";
                if (*a == 98 || *a == 0) return "ISENÇÃO";
                if (*a == 99) return "NI";
                return Dinheiro(*a);
              }));
  r.Adicionar(M, "qrresumodespdia", "dia_da_semana", Derivada([](const TLinha& l) -> std::string {
                const auto data = l.Numero("data");
                // The null test keeps an empty date blank; read as 0 it would be 30/12/1899 and
                // show a Saturday.
                return data ? NomeDiaDaSemana(*data) : std::string();
              }));
}

// Labels for codes held in the rows. Where one text follows the list it serves null and unlisted
// codes alike; where two follow, the first is for null and the second for unlisted codes. A label
// can be reworded freely, but its number has to stay the one the rows hold.
void RegistrarVocabularios(TRegistro& r) {
  constexpr auto M = TModuloDados::Tdm;
  r.Adicionar(M, "tblficha", "desc_tipo",
              Vocabulario("tipo_lancamento",
                          {{0, "Venda de produtos"}, {1, "Estornos de pagamentos"}, {2, "Devolução de produtos"},
                           {3, "Descontos"}, {4, "Abatimento / Pagamentos"}, {5, "Lançamentos manuais"},
                           {6, "Título a Receber"}, {7, "Título em Crédito (A pagar)"}, {8, "Pagamento na compra"}},
                          "INDEFINIDO"));
  // Shared by three components whose target fields have different names, so a code added here
  // reaches all three.
  const auto lancamento_pdv =
      Vocabulario("tipo_lancamento",
                  {{0, "VENDA"}, {1, "SUPRIMENTO"}, {2, "RECEBIMENTO"}, {3, "SANGRIA"}, {4, "TROCO"},
                   {5, "DESPESAS"}, {6, "Estorno/Cancelamento"}, {7, "Quitacao de CP"},
                   {8, "Estorno Venda outro turno"}, {99, "ANTECIPAÇÃO"}},
                  "INDEFINIDO");
  r.Adicionar(M, "qrpdv1", "des_tipo_lcto", lancamento_pdv);
  r.Adicionar(M, "qrresumoformaoperacao", "desc_operacao", lancamento_pdv);
  r.Adicionar(M, "qrresumo_operacao_pdv", "desc_lancamento", lancamento_pdv);
  r.Adicionar(M, "tblforma", "desc_evento",
              Vocabulario("evento",
                          {{0, "Lcto.Caixa"}, {1, "Ct.Receber"}, {2, "CONVÊNIO"}, {3, "VALE/CONTRAVALE"}, {4, "TEF"},
                           {5, "Payer"}, {6, "SEM EVENTO"}, {7, "TEF PAY GO"}, {8, "PIX Integrado"}},
                          ""));
  // The same column name as in tblforma but a different list: code 5, for one, has another label
  // there. The two cannot be merged.
  r.Adicionar(M, "tblvenda1", "desc_evento",
              Vocabulario("evento",
                          {{0, "Solvencia"}, {1, "A realizar (CR)"}, {2, "Convênio"}, {3, "Vale"}, {4, "TEF"},
                           {5, "Nenhum"}},
                          ""));
  // Null and unlisted codes read as Opcional, the label of code 0.
  r.Adicionar(M, "tblvenda", "desc_complementacao",
              Vocabulario("Tipo_Produto", {{0, "Opcional"}, {1, "Complementável"}, {2, "Não Complementável"}},
                          "Opcional"));
  r.Adicionar(M, "qrresumotipovenda", "desc_tipo",
              Vocabulario("tipo_de_venda",
                          {{0, "Local"}, {1, "Internet"}, {2, "Tele Atendimento"}, {3, "Entrega a Domicilio"},
                           {4, "Venda externa"}},
                          "OUTRAS"));
  r.Adicionar(M, "tblprod7,qrporomocoes,qrprodpromocao", "desc_tipo",
              Vocabulario("tipo", {{0, "Preço fixo"}, {1, "Atacado"}, {2, "Combo"}, {3, "Pague X leve Y"}}, ""));
  r.Adicionar(M, "tblprod", "desc_operacao_produto",
              Vocabulario("tipo_operacao_produto",
                          {{0, "Mercadoria"}, {1, "Embalagem"}, {2, "Insumos"}, {3, "Materia Prima"}}, ""));
  // Null counts as Ativo, but an unlisted code shows blank, so an unknown status does not look
  // active.
  r.Adicionar(M, "tblpre1", "desc_status_item",
              Vocabulario("Status_item",
                          {{0, "Ativo"}, {1, "Cancelado"}, {2, "Pago"}, {3, "Desativado"}, {4, "Transferido"}},
                          "Ativo", ""));
  // Stops at 3: code 4, Transferido in tblpre1, shows blank here.
  r.Adicionar(M, "tblprodped", "desc_status_item",
              Vocabulario("Status_item", {{0, "Ativo"}, {1, "Cancelado"}, {2, "Pago"}, {3, "Desativado"}}, "Ativo",
                          ""));
  r.Adicionar(M, "tblpre", "desc_tipo_mov",
              Vocabulario("tipo_movimento", {{0, "ORCAMENTO"}, {1, "PRE VENDA"}, {2, "COMANDA"}}, ""));
  r.Adicionar(M, "tblmesas", "desc_status",
              Vocabulario("status", {{0, "Livre"}, {1, "Reservada"}, {2, "Em consumo"}, {3, "Fechando"}}, "Livre"));
  r.Adicionar(M, "tblmesas", "desc_tipo",
              Vocabulario("tipo", {{0, "Normal"}, {1, "Executiva"}, {2, "Especial"}}, "Normal"));
  // A two-way choice: 1 has its own text, and anything else, 0 and null included, gets the other.
  // The tblpgto type and tbloperacoes effect below work alike.
  r.Adicionar(M, "tblpgto", "desc_inicio_parcelamento",
              Vocabulario("inicio_parcelamento_mes_atual", {{1, "Mes subsequente"}}, "Mês corrente"));
  r.Adicionar(M, "tblpgto", "desc_tipo", Vocabulario("tipo", {{1, "Periódico mensal"}}, "Parcelar em dias"));
  r.Adicionar(M, "tbloperacoes", "desc_efeito", Vocabulario("efeito_entrada_saida", {{1, "ENTRADA"}}, "SAÍDA"));
  r.Adicionar(M, "tbloperacoes", "desc_finalidade",
              Vocabulario("finalidade_da_emissao", {{0, "NORMAL"}, {1, "DEVOLUCAO"}}, "NORMAL"));
  r.Adicionar(M, "tblcp", "desc_tipo",
              Vocabulario("tipo",
                          {{0, "NORMAL - Título"}, {1, "CHEQUE PRÉ DATADO"}, {2, "CONTRA VALE"}, {3, "INFORMAL"}},
                          "NORMAL"));
  r.Adicionar(M, "tblromaneio2", "desctipo", Vocabulario("tipo", {{0, "SAÍDA DE MANIFESTO"}, {1, "RETORNO"}}, ""));
  r.Adicionar(M, "tbletiq1", "desc_operacao",
              Vocabulario("operacao",
                          {{0, "Linha de texto"}, {1, "Código de barras"}, {2, "Retângulo"}, {3, "Linha"},
                           {4, "QRCode"}},
                          ""));
  // Not registered on its own; the rule below captures a copy and calls it once the operation is
  // known to use a source.
  const auto fonte = Vocabulario("dado_fonte",
                                 {{0, "Texto Literal"}, {1, "Cadastro de produtos"}, {2, "Cadastro de Clientes"},
                                  {3, "Dados da empresa"}, {4, "Outros"}},
                                 "");
  r.Adicionar(M, "tbletiq1", "desc_fonte", Derivada([fonte](const TLinha& l) -> std::string {
                const auto operacao = l.Numero("operacao");
                // Text lines, barcodes and QR codes (0, 1 and 4) have a data source. Rectangles
                // and lines (2 and 3) show blank, whatever dado_fonte holds.
                if (!operacao || !(*operacao == 0 || *operacao == 1 || *operacao == 4)) return {};
                // The name is passed because the function's signature asks for one; the vocabulary
                // ignores it and reads dado_fonte.
                return fonte.texto(l, "desc_fonte");
              }));
  // The printer kind column holds text: a text that is no whole number
  // counts as 0.
  r.Adicionar(M, "tblimpressoes", "modelo", Derivada([](const TLinha& l) -> std::string {
                // The position in the list is the code, so a new model belongs at the end;
                // inserting one would relabel those after it.
                static const std::vector<std::string> modelos = {"Bematech", "Daruma", "Diebold", "Elgin Vox",
                                                                 "Epson", "Texto", "Epson P2", "Custom Pos",
                                                                 "PosStar", "ZJiang", "GPrinter"};
                const std::string texto = l.Texto("tiipo_de_impressora").value_or("");
                long long codigo = 0;
                try {
                  std::size_t usado = 0;
                  codigo = std::stoll(texto, &usado);
                  // stoll stops at the first character it cannot use: "3x" gives 3 with usado 1,
                  // not 2, and so counts as 0. Empty text and numbers out of range throw and end
                  // at 0 in the handler. Code 0 is the first model, so a null column shows that
                  // one.
                  if (usado != texto.size()) codigo = 0;
                } catch (const std::exception&) {
                  codigo = 0;
                }
                // Negative and too large whole numbers parse well and are stopped here; with 11
                // models the last valid code is 10.
                if (codigo >= 0 && codigo < static_cast<long long>(modelos.size()))
                  return modelos[static_cast<std::size_t>(codigo)];
                return "Não definida";
              }));
  // 1 stands for the quick purchase entry; the product history writers
  // store it so.
  r.Adicionar(M, "tblhistoricoprod", "desc_tipo_compra", Derivada([](const TLinha& l) -> std::string {
                // Asks whether qtde_compra is present, so a quantity of 0 still shows a kind; a
                // history row with null there stays blank.
                if (!l.Numero("qtde_compra")) return {};
                return l.N("tipo_de_compra") == 1 ? "Compra Expressa" : "Compra Normal";
              }));
  const auto inventario =
      Vocabulario("tipo", {{0, "Inventário de Ajuste"}, {1, "Inventário Aditivo"}, {2, "Inventário Fiscal"}}, "");
  r.Adicionar(M, "tblhistoricoprod", "desc_tipo_inventario", Derivada([inventario](const TLinha& l) -> std::string {
                // Needs a quantity above zero, unlike the purchase rule, which is content with a
                // value that is not null.
                if (!(l.N("qtde_inventario") > 0)) return {};
                return inventario.texto(l, "desc_tipo_inventario");
              }));
}

// Rules that fold several flags into one text. Apart from the early return for archived documents,
// later tests overwrite the text of earlier ones, so their order is their priority; moving a line
// changes what is shown.
void RegistrarSituacoes(TRegistro& r) {
  constexpr auto M = TModuloDados::Tdm;
  r.Adicionar(M, "tblnfce", "desc_status_transmissao", Situacao([](const TLinha& l) {
                std::string texto = "Não enviada";
                if (l.L("NFCE_Numero_Inutilizado")) texto = "Número inutilizado";
                // Kept as optional, here and for cancelada, because null and false lead to
                // different texts below; L would merge them.
                const auto transmitida = l.Logico("NFCe_Transmitida");
                const auto cancelada = l.Logico("nfce_cancelada");
                const bool contingencia = l.L("NFCE_Emitida_em_Contingencia");
                // An unset flag counts as not transmitted here and leaves the earlier text
                // standing.
                if (transmitida.value_or(false)) {
                  texto = "Transmitida";
                  // A transmitted note shows "Transmitida (Cont.)" when it was issued in
                  // contingency and its cancellation flag is null; an explicit false leaves the
                  // plain "Transmitida".
                  if (cancelada && *cancelada) texto = "Cancelada";
                  else if (!cancelada && contingencia) texto = "Transmitida (Cont.)";
                }
                // Takes an explicit false: with a null transmission flag a contingency note keeps
                // the text set above.
                if (transmitida && !*transmitida && contingencia) texto = "Contingência p/Transmitir";
                // Comes last, so an error overrides any other state, cancellation included.
                if (l.L("NFCE_Com_Erro")) texto = "Indisponível";
                return texto;
              }));
  r.Adicionar(M, "tblnfe", "status", Situacao([](const TLinha& l) {
                std::string texto = "Não enviada";
                // The flags are not exclusive: a note both sent and cancelled shows Cancelada, and
                // Inutilizada wins over both.
                if (l.L("enviada")) texto = "Enviada";
                if (l.L("cancelada")) texto = "Cancelada";
                if (l.L("inutilizada")) texto = "Inutilizada";
                return texto;
              }));
  r.Adicionar(M, "tbldfe", "desc_manifestada", Situacao([](const TLinha& l) -> std::string {
                // Returns at once, so an archived document reads Ignorada whatever its other flags
                // say.
                if (l.L("arquivada")) return "Ignorada";
                std::string texto = "Pendente";
                if (l.L("manifestada")) {
                  texto = "Manifestada";
                  // Looked at just inside the manifested branch, so a download flag without the
                  // manifestation still reads Pendente.
                  if (l.L("baixada")) texto = "Download efetuado";
                }
                return texto;
              }));
}

// The display handlers of the automation data module's in-memory tables.
void RegistrarAutomacao(TRegistro& r) {
  // The module is part of the key, so equal component names stay apart: tblcomplementos valor is
  // formatted by Tres here and as money in the other module.
  constexpr auto B = TModuloDados::Tdmbalc;
  r.AdicionarFormatos(B,
                      "tblpgto:valor,acrescimo_p,acrescimo_v,liquido,valor_bruto;tbletiquetas:preco;"
                      "tblvenda1:valor,acrescimo_p,acrescimo_v,liquido;tblcr:valor;"
                      "tblretorno:qtde,venda;tbllistavendedor:comissao,vendas,vl_comissao",
                      Dinheiro);
  r.AdicionarFormatos(B, "tblresumoformas:total;tblcomplementos:valor", Tres);
  // This module's tblpgto has its own evento list, ending at 6; a higher code or a null shows
  // blank.
  r.Adicionar(B, "tblpgto", "descevento",
              Vocabulario("evento",
                          {{0, "Solvencia"}, {1, "A realizar (CR)"}, {2, "Convênio"}, {3, "Vale"}, {4, "TEF"},
                           {5, "Payer"}, {6, "Nenhum"}},
                          ""));
}

const TRegistro& Registro() {
  // Built by the first call and kept for the rest of the run. C++ runs this initialisation once
  // even when several threads call together, and later calls just read the map.
  static const TRegistro registro = [] {
    TRegistro r;
    // The formats go in first, so that a derived, label or state rule for the same field replaces
    // the plain format.
    r.AdicionarFormatos(TModuloDados::Tdm, kCamposDinheiro, Dinheiro);
    r.AdicionarFormatos(TModuloDados::Tdm, kCamposTresDecimais, Tres);
    r.AdicionarFormatos(TModuloDados::Tdm, kCamposCincoDecimais, FormataValor5Decimais);
    RegistrarDerivadas(r);
    RegistrarVocabularios(r);
    RegistrarSituacoes(r);
    RegistrarAutomacao(r);
    return r;
  }();
  return registro;
}

}  // namespace

// Null when the field has no rule. The pointer leads into the static registry, so the caller must
// not delete it and may keep it.
const TRegraExibicao* RegraExibicao(std::string_view componente, std::string_view campo, TModuloDados modulo) {
  return Registro().Achar(modulo, componente, campo);
}

std::optional<std::string> TextoExibido(std::string_view componente, std::string_view campo,
                                        const TLinhaExibida& linha, TModuloDados modulo) {
  const TRegraExibicao* regra = RegraExibicao(componente, campo, modulo);
  // None says that no rule exists, which differs from a rule that returns an empty text; a caller
  // should keep the two apart.
  if (regra == nullptr) return std::nullopt;
  // The field name goes along because a format rule uses it to read its column from the row.
  return regra->texto(linha, campo);
}

}  // namespace app
