// The DANFE and DANFCe text builders: item details, additional data and
// payment lines.
#include <gtest/gtest.h>

#include "fiscal/print/base/nfe_danfce_class.h"
#include "fiscal/print/base/nfe_danfe_class.h"
#include "fiscal/print/base/nfe_documents.h"
#include "tests/fiscal/print/base/print_model_fixtures.h"

namespace fiscal {
namespace {

using teste::NovoItem;
using teste::V;

// The text stays empty until ExibeTotalTributosItem is set. The percentage is tax over product
// value, here 3.50 / 10.00 = 35%.
TEST(DANFEBuilders, ApproximateTaxOfTheItem) {
  TNFe nfe;
  auto& det = NovoItem(nfe, "X", "10.00");
  det.Imposto.vTotTrib = V("3.50");
  TBalcNFeDANFEClass r;
  EXPECT_EQ(r.ManterValAprox(nfe, 0), "");
  r.ExibeTotalTributosItem = true;
  EXPECT_EQ(r.ManterValAprox(nfe, 0), "\r\nVal Aprox Tributos: 3,50 (35,00%)");
  TNFe zero;
  auto& d0 = NovoItem(zero, "Y", "0");
  d0.Imposto.vTotTrib = V("1");
  // The base is now the document total, which this document leaves unset. With a zero base the
  // percentage is left out and only the amount is shown, so no division by zero takes place.
  r.SetTributosPercentual(TdocPercentualTributos::ptValorNF);
  EXPECT_EQ(r.ManterValAprox(zero, 0), "\r\nVal Aprox Tributos: 1,00");
}

// The custom percentage is accepted only while the mode is ptPersonalizado: the 5 set under
// ptValorNF is ignored. Leaving that mode resets it to 0, so the mode must be chosen before the
// value.
TEST(DANFEBuilders, TaxPercentageSettings) {
  TBalcNFeDANFEClass r;
  r.SetTributosPercentual(TdocPercentualTributos::ptValorNF);
  r.SetTributosPercentualPersonalizado(5);
  EXPECT_EQ(r.TributosPercentualPersonalizado(), 0);
  r.SetTributosPercentual(TdocPercentualTributos::ptPersonalizado);
  r.SetTributosPercentualPersonalizado(5);
  EXPECT_EQ(r.ManterVTribPerc(1, 2, 3), 5);
  r.SetTributosPercentual(TdocPercentualTributos::ptValorProdutos);
  EXPECT_EQ(r.TributosPercentualPersonalizado(), 0);
  // In this mode the second argument is the base: 1 / 4 gives 25, where the third argument would
  // give 10. A zero base gives 0.
  EXPECT_DOUBLE_EQ(r.ManterVTribPerc(1, 4, 10), 25);
  EXPECT_DOUBLE_EQ(r.ManterVTribPerc(1, 0, 10), 0);
  EXPECT_DOUBLE_EQ(r.ManterVDesc(V("2"), 10, 2), 2);
  r.ImprimeDescPorPercentual = true;
  // As a percentage, the discount is measured against price times quantity: 2 / (10 * 2) = 10%. A
  // price of zero gives 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(r.ManterVDesc(V("2"), 10, 2), 10);
  EXPECT_DOUBLE_EQ(r.ManterVDesc(V("2"), 0, 2), 0);
}

// The references to the items are used after later items have been added, so the item list must
// keep its elements in place as it grows.
TEST(DANFEBuilders, VehicleMedicineWeaponBatchAndFuel) {
  TNFe nfe;
  nfe.infNFe.Versao = 4;
  auto& carro = NovoItem(nfe, "CARRO", "50000");
  carro.Prod.veicProd.xCor = "PRATA";  // no chassis: no vehicle lines
  auto& remedio = NovoItem(nfe, "REMEDIO", "10");
  auto& med = remedio.Prod.med.New();
  med.cProdANVISA = "1234567890123";
  med.nLote = "L1";
  med.vPMC = V("12.5");
  auto& arma = NovoItem(nfe, "ARMA", "10");
  auto& a = arma.Prod.arma.New();
  a.tpArma = TdocTipoArma::taUsoPermitido;
  a.nSerie = "S1";
  a.nCano = "C1";
  a.descr = "PISTOLA";
  auto& gas = NovoItem(nfe, "GASOLINA", "10");
  gas.Prod.comb.cProdANP = 320102001;
  gas.Prod.comb.UFcons = "RS";
  gas.Prod.comb.encerrante.nBico = 3;
  gas.Prod.comb.encerrante.nTanque = 1;
  gas.Prod.comb.encerrante.vEncIni = V("100");
  gas.Prod.comb.encerrante.vEncFin = V("110.5");
  TBalcNFeDANFEClass r;
  // With line breaks off, the details are joined by " - ", which keeps each expected text on one
  // line.
  r.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(r.ManterVeiculos(nfe, 0), "");
  carro.Prod.veicProd.chassi = "9BWZZZ377VT004251";
  carro.Prod.veicProd.anoMod = 2024;
  // rfind with start position 0 can match only at the very beginning, so this checks the prefix
  // without fixing the rest of the vehicle text.
  EXPECT_EQ(r.ManterVeiculos(nfe, 0).rfind(" - CHASSI: 9BWZZZ377VT004251 - NOME DA COR: PRATA - ", 0), 0u);
  EXPECT_NE(r.ManterVeiculos(nfe, 0).find("ANO DO MODELO: 2024 - "), std::string::npos);
  EXPECT_EQ(r.ManterMedicamentos(nfe, 1), " - Registro ANVISA 1234567890123 - PMC: R$12,50 - ");
  EXPECT_EQ(r.ManterArma(nfe, 2),
            " - TIPO DE ARMA: 0-USO PERMITIDO - No. SÉRIE ARMA: S1 - No. SÉRIE CANO: C1 - "
            "DESCRIÇÃO ARMA: PISTOLA - ");
  EXPECT_EQ(r.ManterCombustivel(nfe, 3),
            " - CÓD. PRODUTO ANP: 320102001 - UF DE CONSUMO: RS - ENCERRANTE - BICO: 3 - "
            "TANQUE: 1 - NO INÍCIO: 100,000 - NO FINAL: 110,500 - ");
  // A batch without dates keeps the FAB and VAL labels with nothing after them, and the quantity
  // has three decimals, so 2 prints as 2,000.
  auto& lote = remedio.Prod.rastro.New();
  lote.nLote = "R9";
  lote.qLote = V("2");
  EXPECT_EQ(r.ManterRastro(nfe, 1), " - LOTE: R9 - QTD: 2,000 - FAB:  - VAL:  - ");
  // DetRastros selects which batch details are shown. Once it is empty the whole batch text
  // disappears, and so it is absent from the item text checked last.
  r.DetRastros.clear();
  EXPECT_EQ(r.ManterRastro(nfe, 1), "");
  // The item text gathers them in the order of the rule.
  EXPECT_EQ(r.ManterinfAdProd(nfe, 1), " - Registro ANVISA 1234567890123 - PMC: R$12,50 - ");
}

// Digits 21 and 22 of the 44-digit access key hold the document model: 55 in the first two keys,
// 65 in the third. Keys of the same model share one label, a change of model starts a new one, and
// each key is printed in groups of four.
TEST(DANFEBuilders, ReferencedDocuments) {
  TNFe nfe;
  TBalcNFeDANFEClass r;
  r.QuebraLinhaEmDetalhamentos = false;
  nfe.Ide.NFref.New().refNFe = "43180906929383000163550010000000261000010301";
  nfe.Ide.NFref.New().refNFe = "43180906929383000163550010000000271000010306";
  EXPECT_EQ(r.ManterDocreferenciados(nfe),
            "NFe Ref.:(4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301), "
            "(4318 0906 9293 8300 0163 5500 1000 0000 2710 0001 0306) - ");
  nfe.Ide.NFref.New().refNFe = "43211105730928000145650010000002401717268120";
  EXPECT_NE(r.ManterDocreferenciados(nfe).find(", NFCe Ref.:(4321 "), std::string::npos);
  r.ExibeDadosDocReferenciados = false;
  EXPECT_EQ(r.ManterDocreferenciados(nfe), "");
}

// The single builders end lines with the mark "|", which the combined block turns into CR LF, also
// inside infCpl. The block runs in a fixed order: protocol, SUFRAMA, payments, free text,
// contingency.
TEST(DANFEBuilders, AdditionalDataBlock) {
  TNFe nfe;
  nfe.Ide.tpEmis = TBalcTipoEmissao::teFSDA;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "143240000123456";
  nfe.procNFe.dhRecbto = platform::EncodeDateTime(2024, 3, 15, 10, 20, 33);
  nfe.Dest.ISUF = "123456789";
  auto& p = nfe.pag.New();
  p.tPag = TdocFormaPagamento::fpDinheiro;
  p.vPag = V("10");
  nfe.InfAdic.infCpl = "Linha 1|Linha 2";
  TBalcNFeDANFEClass r;
  r.ExibeCampoDePagamento = TdocInformacoesDePagamento::eipAdicionais;
  EXPECT_EQ(r.ManterProtocolo(nfe),
            "PROTOCOLO DE AUTORIZAÇÃO DE USO: 143240000123456 15/03/2024 10:20:33|");
  EXPECT_EQ(r.ManterPagamentos(nfe), "Pagamento(s): (Dinheiro R$10,00)\r\n");
  EXPECT_EQ(r.ManterInformacoesDadosAdicionais(nfe),
            "PROTOCOLO DE AUTORIZAÇÃO DE USO: 143240000123456 15/03/2024 10:20:33\r\n"
            "INSCRIÇÃO SUFRAMA: 123456789\r\n"
            "Pagamento(s): (Dinheiro R$10,00)\r\n"
            "Linha 1\r\nLinha 2"
            "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n");
  nfe.Ide.tpEmis = TBalcTipoEmissao::teNormal;
  // The protocol text is tied to the emission type: the same protocol data gives nothing once the
  // type is normal.
  EXPECT_EQ(r.ManterProtocolo(nfe), "");
  EXPECT_EQ(r.ManterContingencia(nfe), "");
  nfe.Ide.tpEmis = TBalcTipoEmissao::teDPEC;
  // The start time and the reason were not set, so their labels stay with a blank after them.
  EXPECT_EQ(r.ManterContingencia(nfe),
            "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO "
            "BRASIL|DATA/HORA INÍCIO:  |MOTIVO CONTINGÊNCIA:  |");
}

TEST(DANFEBuilders, DiscountColumn) {
  TBalcNFeDANFEClass r;
  EXPECT_TRUE(r.ManterColunaDesconto(0));
  r.ImprimeDescAcrescItem = TdocImprimeDescAcrescItem::idaiComValor;
  EXPECT_FALSE(r.ManterColunaDesconto(0));
  EXPECT_TRUE(r.ManterColunaDesconto(0.01));
  r.ImprimeDescAcrescItem = TdocImprimeDescAcrescItem::idaiNunca;
  EXPECT_FALSE(r.ManterColunaDesconto(9));
}

// Switching one mode on switches the other off, so the last call wins.
TEST(DANFCeBuilders, ItemLineModesExcludeEachOther) {
  TBalcNFeDANFCEClass r;
  r.SetImprimeEmDuasLinhas(true);
  r.SetImprimeEmUmaLinha(true);
  EXPECT_TRUE(r.ImprimeEmUmaLinha());
  EXPECT_FALSE(r.ImprimeEmDuasLinhas());
}

TEST(DANFCeBuilders, PaymentDescription) {
  TBalcNFeDANFCEClass r;
  TpagCollectionItem dinheiro;
  dinheiro.tPag = TdocFormaPagamento::fpDinheiro;
  EXPECT_EQ(r.ManterDescricaoPagamentos(dinheiro), "Dinheiro  ");
  TpagCollectionItem cartao;
  cartao.tPag = TdocFormaPagamento::fpCartaoCredito;
  cartao.tBand = TdocBandeiraCartao::bcVisa;
  cartao.cAut = "XYZ";
  // The card brand is printed without being requested, but the authorization code appears only
  // when its entry is in this set.
  r.DescricaoPagamentos.insert(TDescricaoPagamento::icaAutorizacao);
  EXPECT_EQ(r.ManterDescricaoPagamentos(cartao), "Cartão de Crédito Visa - Aut: XYZ");
}

// The data is a fixed-width string: 2 + 1 + 14 + 14 + 1 + 1 + 2 = 35 characters plus one more. The
// total is written in cents and zero-filled, so 1234.56 becomes 00000000123456, and the day of
// issue closes the 35. The last character is covered only by the length check.
TEST(ComponentStandIn, ContingencyDataOfAnFsDaDanfe) {
  TNFe nfe;
  nfe.Ide.cUF = 43;
  nfe.Ide.tpEmis = TBalcTipoEmissao::teFSDA;
  nfe.Ide.dEmi = platform::EncodeDate(2024, 3, 5);
  nfe.Dest.CNPJCPF = "11222333000181";
  nfe.Total.ICMSTot.vNF = V("1234.56");
  nfe.Total.ICMSTot.vICMS = V("10");
  TBalcNFeDocumentos docs;
  const std::string dados = docs.GerarChaveContingencia(nfe);
  ASSERT_EQ(dados.size(), 36u);
  EXPECT_EQ(dados.substr(0, 35), "43" "5" "11222333000181" "00000000123456" "1" "2" "05");
}

}  // namespace
}  // namespace fiscal
