// The texts shown for fields, one table of (field, stored values of the
// row, shown text) per kind of rule.
#include <gtest/gtest.h>

#include "app/core/base/display_rules.h"
#include "platform/date_time.h"

namespace app {
namespace {

// One row of a table. The module comes last and has a default, so rows for Tdm can leave it out
// and just the Tdmbalc rows name theirs.
struct Caso {
  const char* componente;
  const char* campo;
  TLinhaValores linha;
  const char* esperado;
  TModuloDados modulo = TModuloDados::Tdm;
};

// Looks up the rule of each row first and its text second. The kind is compared too, so a field
// moved to another kind of rule fails even when its text stays the same. The ASSERT leaves this
// function at the first missing rule, so the rows after it go unchecked in that run, though the
// test that called it continues.
void Conferir(const std::vector<Caso>& casos, TTipoRegraExibicao tipo) {
  for (const auto& c : casos) {
    // Every row fails on the same source lines below, so this trace is what names the component
    // and field at fault.
    SCOPED_TRACE(std::string(c.componente) + "." + c.campo);
    const TRegraExibicao* regra = RegraExibicao(c.componente, c.campo, c.modulo);
    ASSERT_NE(regra, nullptr);
    EXPECT_EQ(regra->tipo, tipo);
    // The result is an optional text, so an expected "" demands a rule that yields an empty text;
    // a missing value would not compare equal to it.
    EXPECT_EQ(TextoExibido(c.componente, c.campo, c.linha, c.modulo), c.esperado);
  }
}

// Amounts and padded quantities fill 14 characters from the right, with two or three decimals,
// while the five-decimal fields carry no padding: 1.123456 shows as "1,12346". An absent column is
// formatted as zero, not left blank. The commission 12.345 must show as 12,34, not 12,35, so a
// change of rounding method shows up here.
TEST(DisplayRules, NumberFormats) {
  Conferir({
               {"tblcupom", "total", {{"total", 1234.5}}, "      1.234,50"},
               {"tblcupom", "total", {}, "          0,00"},
               {"tblprod", "venda", {{"venda", 2.5}}, "         2,500"},
               {"tblprod", "qtde", {}, "         0,000"},
               {"tblvenda", "qtde", {{"qtde", 1.123456}}, "1,12346"},
               {"tblnfe1", "desconto", {{"desconto", 10.0}}, "10,00000"},
               {"tblpgto", "valor", {}, "          0,00", TModuloDados::Tdmbalc},
               {"tblresumoformas", "total", {{"total", 3.0}}, "         3,000", TModuloDados::Tdmbalc},
               {"tbllistavendedor", "vl_comissao", {{"vl_comissao", 12.345}}, "         12,34",
                TModuloDados::Tdmbalc},
           },
           TTipoRegraExibicao::Formato);
  // A field without a rule shows its own text; the two modules keep their
  // own rules for the same component name.
  EXPECT_EQ(TextoExibido("tblcupom", "numero", TLinhaValores{}), std::nullopt);
  // The lookup without a module means Tdm, where this field has no rule, although the same
  // component and field have a money format under Tdmbalc in the table above. A lookup that fell
  // back to the other module would break this.
  EXPECT_EQ(RegraExibicao("tblpgto", "valor"), nullptr);
  EXPECT_EQ(RegraExibicao("tblpgto", "juro", TModuloDados::Tdmbalc), nullptr);
}

// Besides the arithmetic, the rows fix what happens at the edges. Columns that are absent count as
// zero in sums, so an entry of 10 without an exit gives 10,00. Divisions by an empty or zero base
// must not be carried out: the general discount of an empty row and the margin on a zero cost both
// give 0,00. The profit of tblmovprod1 is also 0,00 when the value is zero, not -3,00.
TEST(DisplayRules, DerivedColumns) {
  // With a gross price of 10 and 10 percent off, the unit discount is 1 and the net unit price 9,
  // hence 3,00 and 27,00 for three units. The rounding of 0.1 per unit stays out of the net total
  // but enters the general percentage: (1 + 0.1) / 10 x 100 = 11.
  const TLinhaValores item{{"valor_bruto_unitario", 10.0}, {"desconto_percentual", 10.0}, {"qtde", 3.0},
                           {"valor_arredondamento_unitario", 0.1}};
  // The service flag adds ten percent to the unit price, 5 x 1.1 = 5.5, and the total follows from
  // that raised price: 2 x 5.5 = 11. The row in the table without the flag keeps 2 x 5 = 10.
  const TLinhaValores venda{{"valor_liq_unitario", 5.0}, {"qtde", 2.0}, {"taxa_servico", true}};
  // The negative rounding share raises the net total: 2 x 9 + 0.18 = 18.18. The general discount
  // is what is missing from the gross value, 20 - 18.18 = 1.82, and the profit takes off the cost
  // of both units, 18.18 - 2 x 4 = 10.18. The returned unit does not reduce these three figures.
  const TLinhaValores lista{{"qtde", 2.0},    {"valor", 10.0},      {"desconto", 10.0}, {"produtos", 36.0},
                            {"custo", 4.0},   {"arredondamento", -0.36}, {"qtde_devolvida", 1.0}};
  // Some bases are easy to confuse. The margin divides by cost, (10 - 8) / 8 = 25 percent, but
  // lucratividade divides by the sale price, 2 / 10 = 20 percent. The discount of tblficha applies
  // to the balance, 10 percent of 100 - 50 = 5, leaving 45. A limit of zero gives 0,00 available
  // whatever the debt, while 300 - 100 + 20 gives 220. In descaicms a stored 0 reads "ISENÇÃO" but
  // an absent value reads 0,00. The item number 3 comes from the second constructor argument of
  // the row, not from a column.
  Conferir({
               {"tblcupom1", "desconto_valor_unitario", item, "          1,00"},
               {"tblprodcupom", "desconto_valor_total", item, "          3,00"},
               {"tblcupom1analisecupom", "valor_liquido_unitario", item, "          9,00"},
               {"tblcupom1", "valor_liquido_total", item, "         27,00"},
               {"tblcupom1", "valor_arredondamento_total", item, "          0,30"},
               {"tblcupom1", "descontos_geral_percentual", item, "         11,00"},
               {"tblcupom1", "descontos_geral_percentual", {}, "          0,00"},
               {"tblcupom", "descontos", {{"desconto", 1.5}, {"arredondamento", 0.25}}, "          1,75"},
               {"qranalisecupom", "percentual_descontos_arredonda", {{"desconto", 5.0}, {"produtos", 50.0}},
                "         10,00"},
               {"tblvenda", "item", TLinhaValores({}, 3), "3"},
               {"tblvenda", "valor_liq_unitario", venda, "         5,500"},
               {"tblvenda", "total_liquido", venda, "        11,000"},
               {"tblvenda", "total_liquido", {{"valor_liq_unitario", 5.0}, {"qtde", 2.0}}, "        10,000"},
               {"tblvenda", "desconto_percentual", {{"desconto_percentual", 3.333336}}, "         3,333"},
               {"tblpdv2", "diferenca", {{"valor_lancado", 100.0}, {"valor_contado", 90.0}}, "         10,00"},
               {"qrformasgeral", "saldo", {{"entrada", 10.0}, {"saida", 4.0}}, "          6,00"},
               {"qrresumo_operacao_pdv", "valor", {{"entrada", 10.0}}, "         10,00"},
               {"tblficha", "vldesconto", {{"desconto", 10.0}, {"debito", 100.0}, {"credito", 50.0}},
                "          5,00"},
               {"tblficha", "vldebito", {{"desconto", 10.0}, {"debito", 100.0}, {"credito", 50.0}},
                "         45,00"},
               {"qrdevedores", "saldo_disponivel", {{"limite", 0.0}, {"debito", 500.0}}, "          0,00"},
               {"qrdevedores", "saldo_disponivel", {{"limite", 300.0}, {"debito", 100.0}, {"credito", 20.0}},
                "        220,00"},
               {"qrresumofichavenc", "total", {{"debito", 10.0}, {"desconto", 1.0}}, "          9,00"},
               // n = 9, s = 2 x 9 / 36 x -0.36 = -0.18.
               {"qrlistavenda", "valor_liquido_total", lista, "         18,18"},
               {"qrlistavenda", "vl_desconto_geral", lista, "          1,82"},
               {"qrlistavenda", "lucro", lista, "         10,18"},
               {"qrlistavenda", "total_custo", lista, "          4,00"},
               {"qrlistavenda", "saldo_venda", lista, "          2,00"},
               {"tblprod", "margem", {{"custo", 0.0}, {"venda", 10.0}}, "          0,00"},
               {"tblprod", "margem", {{"custo", 8.0}, {"venda", 10.0}}, "         25,00"},
               {"tblcompra1", "margem", {{"custo", 8.0}, {"vl_venda", 12.0}}, "         50,00"},
               {"tblcompra1", "lucro_total", {{"custo", 8.0}, {"venda", 10.0}, {"qtde", 3.0}}, "          6,00"},
               {"tblmovprod1", "lucro", {{"valor", 0.0}, {"custo", 3.0}}, "          0,00"},
               {"qrresumovendaporembalagens", "lucratividade", {{"venda", 10.0}, {"custo", 8.0}},
                "         20,00"},
               {"qrresumovendedor", "vl_comissao", {{"comissao", 5.0}, {"valor", 200.0}}, "         10,00"},
               {"tblnfe1", "vl_liquido_total", {{"qtde", 3.0}, {"valor", 3.335}, {"desconto", 10.0}},
                "          9,00"},
               {"tblnfe1", "valor_bruto_total", {{"qtde", 3.0}, {"valor", 3.335}}, "         10,00"},
               {"tblresumomovprod", "margem", {{"custo", 10.0}, {"liquido", 10.0}}, ""},
               {"tblresumomovprod", "margem", {{"custo", 10.0}, {"liquido", 15.0}}, "         50,00"},
               {"tblresumomovprod", "descaicms", {{"aicms", 97.0}}, "ICMS ST"},
               {"tblresumomovprod", "descaicms", {{"aicms", 0.0}}, "ISENÇÃO"},
               {"tblresumomovprod", "descaicms", {{"aicms", 18.0}}, "         18,00"},
               {"tblresumomovprod", "descaicms", {}, "          0,00"},
               {"tblforma", "valor_com_desconto_forma", {{"valororiginal", 100.0}, {"percentual_desconto_forma", 5.0}},
                "         95,00"},
               {"tblsistema", "endereco_completo", {{"endereco", std::string("Rua A")}, {"nro", std::string("10")}},
                "Rua A, 10"},
               {"tblsistema", "endereco_completo",
                {{"endereco", std::string("Rua A")}, {"nro", std::string("10")}, {"complemento", std::string("sl 2")}},
                "Rua A, 10 sl 2"},
               {"tblsistema", "endereco_completo", {{"endereco", std::string("Rua A")}}, "Rua A"},
               {"tblabc", "ICMS_PIS_COFINS", {}, ""},
               {"tblabc", "ICMS_PIS_COFINS", {{"ICMS_PIS_COFINS", 1.0}, {"cest", std::string("0100100")}},
                "(-          1,00)"},
               {"tblabc", "ICMS_PIS_COFINS", {{"ICMS_PIS_COFINS", 1.0}}, "          1,00"},
               {"qrresumodespdia", "dia_da_semana", {{"data", platform::EncodeDate(2026, 12, 14)}}, "Segunda-feira"},
               {"qrresumodespdia", "dia_da_semana", {}, ""},
           },
           TTipoRegraExibicao::Derivada);
}

// Each component has its own vocabulary, even where the field name is the same: status 4 is
// "Transferido" in tblpre1 and empty in tblprodped. Merging two of these tables would change what
// one of the screens shows.
TEST(DisplayRules, CodeVocabularies) {
  // Codes outside a vocabulary end differently: 9 gives "INDEFINIDO" in qrpdv1 but an empty text
  // in tblforma. An absent code is a case of its own as well: it reads "Ativo" in tblpre1,
  // "INDEFINIDO" in tblficha and nothing for the event of tblpgto. The second batch below expects
  // the kind Derivada, since there the code alone does not decide: source 3 has a text under
  // operation 1 and none under operation 2, and the purchase and inventory types stay empty while
  // their quantity is absent or zero.
  Conferir({
               {"qrpdv1", "des_tipo_lcto", {{"tipo_lancamento", 99.0}}, "ANTECIPAÇÃO"},
               {"qrpdv1", "des_tipo_lcto", {{"tipo_lancamento", 9.0}}, "INDEFINIDO"},
               {"qrresumoformaoperacao", "desc_operacao", {{"tipo_lancamento", 3.0}}, "SANGRIA"},
               {"tblficha", "desc_tipo", {}, "INDEFINIDO"},
               {"tblficha", "desc_tipo", {{"tipo_lancamento", 7.0}}, "Título em Crédito (A pagar)"},
               {"tblforma", "desc_evento", {{"evento", 8.0}}, "PIX Integrado"},
               {"tblforma", "desc_evento", {{"evento", 9.0}}, ""},
               {"tblvenda1", "desc_evento", {{"evento", 5.0}}, "Nenhum"},
               {"tblvenda", "desc_complementacao", {}, "Opcional"},
               {"qrresumotipovenda", "desc_tipo", {{"tipo_de_venda", 7.0}}, "OUTRAS"},
               {"tblpre1", "desc_status_item", {}, "Ativo"},
               {"tblpre1", "desc_status_item", {{"Status_item", 4.0}}, "Transferido"},
               {"tblpre1", "desc_status_item", {{"Status_item", 5.0}}, ""},
               {"tblprodped", "desc_status_item", {{"Status_item", 4.0}}, ""},
               {"tblmesas", "desc_status", {{"status", 2.0}}, "Em consumo"},
               {"tblmesas", "desc_tipo", {}, "Normal"},
               {"tblpgto", "desc_inicio_parcelamento", {{"inicio_parcelamento_mes_atual", true}}, "Mes subsequente"},
               {"tblpgto", "desc_inicio_parcelamento", {{"inicio_parcelamento_mes_atual", false}}, "Mês corrente"},
               {"tbloperacoes", "desc_efeito", {{"efeito_entrada_saida", true}}, "ENTRADA"},
               {"tbloperacoes", "desc_efeito", {}, "SAÍDA"},
               {"tblcp", "desc_tipo", {{"tipo", 1.0}}, "CHEQUE PRÉ DATADO"},
               {"tblromaneio2", "desctipo", {{"tipo", 1.0}}, "RETORNO"},
               {"tbletiq1", "desc_operacao", {{"operacao", 4.0}}, "QRCode"},
               {"tblpgto", "descevento", {{"evento", 5.0}}, "Payer", TModuloDados::Tdmbalc},
               {"tblpgto", "descevento", {{"evento", 7.0}}, "", TModuloDados::Tdmbalc},
               {"tblpgto", "descevento", {}, "", TModuloDados::Tdmbalc},
           },
           TTipoRegraExibicao::Vocabulario);
  // Vocabularies that depend on another column of the row.
  Conferir({
               {"tbletiq1", "desc_fonte", {{"operacao", 1.0}, {"dado_fonte", 3.0}}, "Dados da empresa"},
               {"tbletiq1", "desc_fonte", {{"operacao", 2.0}, {"dado_fonte", 3.0}}, ""},
               {"tblimpressoes", "modelo", {{"tiipo_de_impressora", std::string("10")}}, "GPrinter"},
               {"tblimpressoes", "modelo", {{"tiipo_de_impressora", std::string("x")}}, "Bematech"},
               {"tblimpressoes", "modelo", {{"tiipo_de_impressora", std::string("11")}}, "Não definida"},
               {"tblhistoricoprod", "desc_tipo_compra", {{"qtde_compra", 1.0}, {"tipo_de_compra", 1.0}},
                "Compra Expressa"},
               {"tblhistoricoprod", "desc_tipo_compra", {{"qtde_compra", 1.0}, {"tipo_de_compra", 0.0}},
                "Compra Normal"},
               {"tblhistoricoprod", "desc_tipo_compra", {{"tipo_de_compra", 1.0}}, ""},
               {"tblhistoricoprod", "desc_tipo_inventario", {{"qtde_inventario", 2.0}, {"tipo", 1.0}},
                "Inventário Aditivo"},
               {"tblhistoricoprod", "desc_tipo_inventario", {{"qtde_inventario", 0.0}, {"tipo", 1.0}}, ""},
           },
           TTipoRegraExibicao::Derivada);
}

// Several flags can be set at once, so these rows fix which one wins. For tblnfe, inutilizada
// beats cancelada and enviada. For tbldfe, arquivada beats manifestada, and baixada counts only
// together with manifestada: alone it still reads "Pendente".
TEST(DisplayRules, StatusTextsFromFlags) {
  // In tblnfce an absent flag is not the same as a false one. Transmitted in contingency reads
  // "Transmitida (Cont.)" while nfce_cancelada is absent, but plain "Transmitida" once it is
  // stored as false. Likewise "Contingência p/Transmitir" needs NFCe_Transmitida stored as false;
  // with the contingency flag alone the note reads "Não enviada". Replacing absent values by false
  // before the rule runs would therefore change the texts.
  Conferir({
               {"tblnfce", "desc_status_transmissao", {}, "Não enviada"},
               {"tblnfce", "desc_status_transmissao", {{"NFCE_Numero_Inutilizado", true}}, "Número inutilizado"},
               {"tblnfce", "desc_status_transmissao", {{"NFCe_Transmitida", true}, {"nfce_cancelada", false}},
                "Transmitida"},
               {"tblnfce", "desc_status_transmissao", {{"NFCe_Transmitida", true}, {"nfce_cancelada", true}},
                "Cancelada"},
               {"tblnfce", "desc_status_transmissao",
                {{"NFCe_Transmitida", true}, {"NFCE_Emitida_em_Contingencia", true}}, "Transmitida (Cont.)"},
               {"tblnfce", "desc_status_transmissao",
                {{"NFCe_Transmitida", true}, {"nfce_cancelada", false}, {"NFCE_Emitida_em_Contingencia", true}},
                "Transmitida"},
               {"tblnfce", "desc_status_transmissao",
                {{"NFCe_Transmitida", false}, {"NFCE_Emitida_em_Contingencia", true}}, "Contingência p/Transmitir"},
               {"tblnfce", "desc_status_transmissao", {{"NFCE_Emitida_em_Contingencia", true}}, "Não enviada"},
               {"tblnfce", "desc_status_transmissao", {{"NFCe_Transmitida", true}, {"NFCE_Com_Erro", true}},
                "Indisponível"},
               {"tblnfe", "status", {{"enviada", true}}, "Enviada"},
               {"tblnfe", "status", {{"enviada", true}, {"cancelada", true}, {"inutilizada", true}}, "Inutilizada"},
               {"tbldfe", "desc_manifestada", {}, "Pendente"},
               {"tbldfe", "desc_manifestada", {{"arquivada", true}, {"manifestada", true}}, "Ignorada"},
               {"tbldfe", "desc_manifestada", {{"manifestada", true}}, "Manifestada"},
               {"tbldfe", "desc_manifestada", {{"manifestada", true}, {"baixada", true}}, "Download efetuado"},
               {"tbldfe", "desc_manifestada", {{"baixada", true}}, "Pendente"},
           },
           TTipoRegraExibicao::Situacao);
}

}  // namespace
}  // namespace app
