// The resets of the sale screen: the entry line after an item, the sale
// after it was recorded and the restart of an abandoned one, which first
// reverses its card and PIX payments and keeps everything when one of them
// cannot be reversed.
#include <gtest/gtest.h>

#include "tests/app/sale/sale_shop.h"

namespace app {
namespace {

// gtest builds a new fixture for each test, so every test here runs on its own shop. SetUp
// registers product 60 at a price of 2 and puts the entry line through both of its resets, so a
// test starts from a known line.
class SaleResets : public ::testing::Test {
 protected:
  void SetUp() override {
    loja.Produto({.codigo = 60, .ref = "P60", .descricao = "Produto", .venda = 2});
    venda().Limpar_Linha_Entrada();
    venda().Preparar_Proximo_Item();
  }
  TVendaEmAndamento& venda() { return *loja.venda; }
  // A sale with a row in each of the five tables.
  void VendaCheia() {
    loja.Local(
        "insert into vendanfce(item_na_venda,codigo,qtde,valor_liq_unitario) values(1,60,1,2)");
    loja.Local("insert into vendanfce2(item,codigo) values(1,1)");
    loja.Local("insert into vendanfce3(item_na_venda,codigo) values(1,60)");
    loja.Local("insert into vendanfce5(item_na_venda,codigo) values(1,60)");
    // With evento 7 the restart hands this payment to the card routine, together with its NSU,
    // cAut, rede and valor. The null rede arrives there as an empty string, which is why the
    // record expected further down reads 123/A1//2.
    loja.Local(
        "insert into vendanfce1(forma,evento,valor,NSU,cAut,rede) "
        "values('CARTAO',7,2,'123','A1',null)");
  }
  // The sum tells the two outcomes apart: after VendaCheia, 5 means that no row was removed and 0
  // that no table kept one.
  int Linhas() {
    int n = 0;
    for (const char* t : {"vendanfce", "vendanfce1", "vendanfce2", "vendanfce3", "vendanfce5"})
      n += loja.ContaLocal(t);
    return n;
  }
  TLojaVenda loja;
};

TEST_F(SaleResets, TheEntryLineTakesItsDefaults) {
  // The defaults of ncm and tributo_percentual come from confignf, so both are written there and
  // the settings reloaded before the line is cleared.
  loja.Banco("update confignf set NCM_Padrao='21069090',tributos_nacionais=13.45");
  venda().Recarregar_Configuracoes();
  auto& v = venda().Venda_Produto;
  ASSERT_TRUE(venda().Consultar_Produto_Venda("60", 0));
  // The values set up to the reset differ from the defaults, so the expectations after it hold
  // only if the reset wrote the fields.
  v.qtde = 4;
  v.CST_PIS_COFINS = "49";
  v.Valor_Unit_definido = true;
  venda().Terminal_Consultar_item = true;
  venda().encargos_da_venda = 3;
  venda().complemento_item.tem_complemento = true;
  venda().Linha.aviso = {"Encargos -> R$ 3,00", TCorFonte::Vermelho};
  venda().Limpar_Linha_Entrada();
  EXPECT_EQ(v.codigo, 0);
  EXPECT_EQ(v.un, "UN");
  EXPECT_DOUBLE_EQ(v.qtde, 1);
  EXPECT_EQ(v.CST_PIS_COFINS, "07");
  EXPECT_EQ(v.ncm, "21069090");
  EXPECT_DOUBLE_EQ(v.tributo_percentual, 13.45);
  EXPECT_FALSE(v.Valor_Unit_definido);
  EXPECT_EQ(v.descricao, "");
  EXPECT_EQ(v.preco_cadastrado, 2);  // left for the next look-up
  EXPECT_FALSE(venda().Terminal_Consultar_item);
  EXPECT_DOUBLE_EQ(venda().encargos_da_venda, 0);
  EXPECT_FALSE(venda().complemento_item.tem_complemento);
  EXPECT_EQ(venda().Linha.aviso.texto, "* * *");
  EXPECT_EQ(venda().Linha.aviso.cor, TCorFonte::Marinho);
  // Preparar_Proximo_Item resets what the line shows, so the code and the status are made dirty
  // first.
  venda().Linha.edtref.texto = "789";
  venda().Linha.status = {"Consultar ítem", TCorFonte::Vermelho};
  venda().Preparar_Proximo_Item();
  EXPECT_EQ(venda().Linha.edtref.texto, "");
  EXPECT_EQ(venda().Linha.edtqtde.texto, "1,000");
  EXPECT_EQ(venda().Linha.edtsubtotal.texto, "0,00");
  EXPECT_EQ(venda().Linha.status.texto, "Produto");
  EXPECT_EQ(venda().Linha.status.cor, TCorFonte::Marinho);
  EXPECT_EQ(venda().Linha.edttotal.texto, "0,00");
}

TEST_F(SaleResets, ARestartEmptiesTheFiveTablesOnlyOnceEveryPaymentIsReversed) {
  VendaCheia();
  loja.principal->Terminal_Tipo_de_Movimento = 3;
  // The delivery fee and the note are held outside the five tables. The note is checked after the
  // refusal to show that such state stays too.
  venda().Terminal_Vl_Frete = 7;
  venda().obs_linha_1 = "SEM CEBOLA";
  // No card routine yet: the payment cannot be reversed and the sale stays.
  EXPECT_FALSE(venda().Reiniciar_Venda());
  EXPECT_EQ(loja.Alertas().back(),
            "Necessário fazer o cancelamento do Pagamento via TEF para Reiniciar venda!");
  EXPECT_EQ(Linhas(), 5);
  EXPECT_EQ(venda().obs_linha_1, "SEM CEBOLA");
  // Refused by the card routine: the same.
  std::vector<std::string> cancelados;
  venda().Servicos.SA_Cancelar_tef_paygo = [&](const std::string& nsu, const std::string& cAut,
                                               const std::string& rede, double valor) {
    // The cast records 2.0 as 2; std::to_string of a double would give 2.000000.
    cancelados.push_back(nsu + "/" + cAut + "/" + rede + "/" +
                         std::to_string(static_cast<int>(valor)));
    // The call is already recorded when this is evaluated: the first attempt sees size 1 and is
    // refused, the second sees 2 and is accepted.
    return cancelados.size() > 1;
  };
  EXPECT_FALSE(venda().Reiniciar_Venda());
  EXPECT_EQ(Linhas(), 5);
  // Reversed: everything goes, and the sale starts anew.
  loja.Local("update path set Tipo_de_Movimento_Padrao=-1");
  EXPECT_TRUE(venda().Reiniciar_Venda());
  // Both attempts offered the same payment, because the refusal left its row in vendanfce1 for the
  // next restart to find.
  EXPECT_EQ(cancelados, (std::vector<std::string>{"123/A1//2", "123/A1//2"}));
  EXPECT_EQ(Linhas(), 0);
  EXPECT_EQ(loja.principal->Terminal_Tipo_de_Movimento, 0);
  // The restart zeroes the delivery fee, while Limpar_Venda on its own keeps it.
  EXPECT_DOUBLE_EQ(venda().Terminal_Vl_Frete, 0);
  EXPECT_EQ(venda().obs_linha_1, "");
  EXPECT_EQ(loja.principal->Venda_cliente.codigo, 1);
  EXPECT_EQ(loja.principal->Venda_cliente.nome, "CONSUMIDOR");
  EXPECT_EQ(loja.principal->lbtipo_de_venda, "LOCAL");
}

TEST_F(SaleResets, APixPaymentNotRefundedKeepsTheSale) {
  VendaCheia();
  // With evento 8 the restart turns to the PIX routine and passes it the E2E. The card routine is
  // not set in this test, so the success below cannot have come through it.
  loja.Local("update vendanfce1 set evento=8,E2E='E2E1'");
  venda().Servicos.SA_Cancelar_pix = [](const std::string& e2e) { return e2e == "E2E2"; };
  EXPECT_FALSE(venda().Reiniciar_Venda());
  EXPECT_EQ(Linhas(), 5);
  loja.Local("update vendanfce1 set E2E='E2E2'");
  EXPECT_TRUE(venda().Reiniciar_Venda());
  EXPECT_EQ(Linhas(), 0);
}

TEST_F(SaleResets, ANewSaleTakesTheWorkstationsDefaults) {
  // The expected movimento equals padrao, except that -1 gives 0. The fee is expected on for
  // settings 2 and 3 and off for 0 and 1.
  struct TCaso {
    int padrao;  // path.Tipo_de_Movimento_Padrao
    int tipo_taxa;
    int movimento;
    bool taxa;
  };
  for (const TCaso& c :
       std::vector<TCaso>{{3, 2, 3, true}, {0, 3, 0, true}, {-1, 1, 0, false}, {4, 0, 4, false}}) {
    loja.Local("update path set Tipo_de_Movimento_Padrao=:t", {{"t", std::int64_t{c.padrao}}});
    // The test calls no reload after this, so Limpar_Venda has to pick up the new setting itself.
    loja.Banco("update confignf set tipo_taxa_servico=:t", {{"t", std::int64_t{c.tipo_taxa}}});
    VendaCheia();
    loja.Local("delete from vendanfce1");
    venda().Terminal_Vl_Frete = 5;
    venda().Limpar_Venda();
    EXPECT_EQ(Linhas(), 0);
    EXPECT_EQ(loja.principal->Terminal_Tipo_de_Movimento, c.movimento) << c.padrao;
    EXPECT_EQ(loja.principal->Terminal_Taxa_de_Servicos, c.taxa) << c.tipo_taxa;
    EXPECT_DOUBLE_EQ(venda().Terminal_Vl_Frete, 5);  // kept after a recorded sale
  }
  // rfind starting at position 0 can match only at the beginning, so this checks the prefix and
  // leaves the rest of the label open.
  EXPECT_EQ(loja.principal->lbvendedor.rfind("Vendedor : ", 0), 0u);
}

}  // namespace
}  // namespace app
