/*
 * Checks the event part of the fiscal model: a state code derived from the access key, texts
 * chosen by event type, a default text supplied by a setter, and lists that return a reference to
 * the item they add. Objects are built directly and read back with no file or service involved,
 * and no test depends on what another one left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fiscal/model/document/event_model.h"

namespace fiscal {
namespace {

using E = TBalcTipoEvento;

// Adjacent literals join with nothing between them, so the space that ends a piece is part of the
// text, and losing one would break the size of 525 checked below. The text has no accents, so
// bytes and characters count the same.
constexpr const char* kCondUso =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de "
    "dezembro de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de "
    "documento fiscal, desde que o erro nao esteja relacionado com: I - as variaveis que "
    "determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de preco, "
    "quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

TEST(InfEvento, cOrgaoFallsBackToTheStateOfTheKeyWhileUnset) {
  TInfEvento evento;
  EXPECT_EQ(evento.cOrgao(), 0);
  evento.chNFe = "35240612345678000199550010000001231000001234";
  EXPECT_EQ(evento.cOrgao(), 35);
  evento.SetcOrgao(91);
  EXPECT_EQ(evento.cOrgao(), 91);
  // Zero means unset: the getter falls back to the first two digits of the key, 35 here, which the
  // explicit 91 had hidden. A key that doesn't start with a number gives 0.
  evento.SetcOrgao(0);
  EXPECT_EQ(evento.cOrgao(), 35);
  evento.chNFe = "abc";
  EXPECT_EQ(evento.cOrgao(), 0);
}

TEST(InfEvento, DescriptionsAndCodeByType) {
  // The two descriptions are chosen separately and may differ for one type, even with one empty
  // and the other "Não Definido". A null codigo means that the row leaves the code unchecked.
  struct Case {
    E tipo;
    const char* desc_evento;
    const char* descricao;
    const char* codigo;
  } cases[] = {
      {E::teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA", "110110"},
      {E::teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e", "110111"},
      {E::teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA",
       "210240"},
      {E::teEPECNFe, "EPEC", "EPEC", "110140"},
      {E::teRegistroCTe, "CT-e Autorizado para NF-e", "CT-e Autorizado para NF-e", nullptr},
      {E::teMDFeCancelado2, "MDF-e Cancelado", "MDF-e Cancelado", nullptr},
      {E::teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e",
       nullptr},
      {E::teCancGenerico, "Cancelamento de Evento", "Evento de Cancelamento", nullptr},
      {E::teConcFinanceira, "ECONF", "ECONF", nullptr},
      {E::teManifPedTransfCredIBSSucessao,
       "Manifestação sobre Pedido de Transferência de Crédito de IBS em Operação de Sucessão", "",
       nullptr},
      {E::teAtualizacaoDataPrevisaoEntrega, "Atualização da Data de Previsão de Entrega",
       "Não Definido", nullptr},
      {E::tePrestDesacordo, "", "Não Definido", nullptr},
      {E::teNaoMapeado, "", "Não Definido", "-99999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desc_evento);
    TInfEvento evento;
    evento.tpEvento = c.tipo;
    EXPECT_EQ(evento.DescEvento(), c.desc_evento);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(c.tipo), c.descricao);
    if (c.codigo != nullptr) {
      EXPECT_EQ(evento.TipoEvento(), c.codigo);
    }
  }
}

TEST(DetEvento, EmptyConditionsOfUseStoreTheCorrectionLetterText) {
  TDetEvento det;
  EXPECT_EQ(det.xCondUso(), "");
  // A new object stays empty; it is the setter that turns empty text into the standard wording, so
  // this call has an effect although the value passed equals the current one.
  det.SetxCondUso("");
  EXPECT_EQ(det.xCondUso(), kCondUso);
  EXPECT_EQ(det.xCondUso().size(), 525u);
  det.SetxCondUso("X");
  EXPECT_EQ(det.xCondUso(), "X");
}

TEST(DetEvento, GroupsExistAndListsGrowAndCanBeReplaced) {
  TInfEvento evento;
  TDetEvento& det = evento.detEvento;
  det.dest.UF = "SP";
  EXPECT_EQ(det.itemPedido.Count(), 0);
  det.itemPedido.New().numItem = 1;
  det.itemPedido.Add().numItem = 2;
  ASSERT_EQ(det.itemPedido.Count(), 2);
  EXPECT_EQ(det.itemPedido.Items(1).numItem, 2);

  det.gCredPres.New().gIBS.pCredPres = 1.5;
  det.gConsumo.New().DFeReferenciado.nItem = 3;
  det.gConsumoZFM().New().gControleEstoque().qtde = 2;
  det.gPerecimentoForn().New().gControleEstoque().vIBS = 4;
  det.gItemNaoFornecido().New().gControleEstoque().uNaoFornecida = "UN";
  // The item added through the earlier call is still there, so repeated calls of these functions
  // give the same list.
  EXPECT_EQ(det.gConsumoZFM().Items(0).gControleEstoque().qtde, 2);
  EXPECT_EQ(det.gItemNaoFornecido().Count(), 1);

  TdetPagCollection novos;
  novos.New().xPag = "PIX";
  novos.New();
  // The list takes over both items of novos, giving indexes 0 and 1, so 2 is the first one that
  // must raise.
  det.detPag = std::move(novos);
  ASSERT_EQ(det.detPag.Count(), 2);
  EXPECT_EQ(det.detPag.Items(0).xPag, "PIX");
  EXPECT_THROW(det.detPag.Items(2), platform::EListError);
}

TEST(DetEvento, AuthorisedDownloaderItemAssignCopiesTheNumber) {
  TDetEvento det;
  det.autXML.New().CNPJCPF = "12345678000199";
  TautXMLCollectionItem copia;
  copia.Assign(det.autXML.Items(0));
  EXPECT_EQ(copia.CNPJCPF, "12345678000199");
}

TEST(RetInfEvento, StartsEmptyWithPendingKeys) {
  TRetInfEvento ret;
  EXPECT_EQ(ret.cStat, 0);
  EXPECT_EQ(ret.chNFePend.Count(), 0);
  ret.chNFePend.New().ChavePend = "123";
  EXPECT_EQ(ret.chNFePend.Items(0).ChavePend, "123");
}

TEST(EventoException, CarriesItsMessage) {
  try {
    // Caught below by its base type; an exception outside that hierarchy would leave the test and
    // fail it.
    throw EventoException("Obter nome do arquivo de Evento não Implementado!");
  } catch (const platform::EBalcException& e) {
    EXPECT_STREQ(e.what(), "Obter nome do arquivo de Evento não Implementado!");
  }
}

}  // namespace
}  // namespace fiscal
