// The rows a recorded sale leaves in the shared database, for a table of
// sales filled straight into the sale in progress.
#include <gtest/gtest.h>

#include "app/core/startup/main_form.h"
#include "tests/app/sale/record/record_shop.h"

namespace app {
namespace {

using Linhas = std::vector<std::string>;

// Records sales through Gravar_Venda and compares the rows written, column by column. Each test
// puts items and payments into the sale in progress, calls Gravar, and reads the shared tables by
// the number of the last recorded sale. That number exists only after a successful recording, so
// the readers must come after it. Recording also empties the sale in progress, so a second sale in
// one test has to be filled again.
class GravacaoVenda : public ::testing::Test {
 protected:
  void SetUp() override {
    // Product 99 stands ready for the service fee kinds that charge the fee as an item of its own.
    loja.Produto({.codigo = 99, .ref = "TX", .descricao = "TAXA DE SERVIÇO", .estoque = 0});
    loja.Produto({.codigo = 10, .descricao = "CAFE", .venda = 10, .custo = 4, .estoque = 50});
    loja.Produto({.codigo = 11, .descricao = "PAO", .venda = 2.5, .custo = 1.2346, .estoque = 50});
    loja.Banco("update cupom set numero=numero");  // the table exists
    // The seller comes back as codigo_func in the header and in every item row.
    loja.principal->Terminal_Codigo_vendedor = 3;
  }
  // The sale of every case: 2 x 10.00 and 4 x 2.50, 30.00.
  void Itens() {
    // The accent and the quote are there on purpose: the customer ledger shows this item as CAFE
    // with the reference C 1.
    loja.Item({.codigo = 10, .qtde = 2, .valor = 10, .descricao = "CAFÉ", .ref = "C'1"});
    loja.Item({.codigo = 11, .qtde = 4, .valor = 2.5, .descricao = "PÃO"});
  }
  bool Gravar() { return loja.finalizacao->Gravar_Venda(false, 0); }
  std::string N() { return std::to_string(loja.Ultima()); }
  Linhas Cupom(const char* Colunas) {
    return loja.Linhas(std::string("select ") + Colunas + " from cupom where numero=" + N());
  }
  Linhas Detalhe(const char* Tabela, const char* Colunas) {
    return loja.Linhas(std::string("select ") + Colunas + " from " + Tabela +
                       " where numero=" + N());
  }
  TLojaGravacao loja;
};

// The first code splits into 51, 60745, 00123 and 8. The second group ends in day 07 and 45
// milliseconds, the third is the number 123 padded to five digits. The last digit fits an EAN-13
// check: the weighted sum of the first twelve is 52, and 8 brings it to 60.
TEST(DocumentoPagamento, CodeOfThePartsExample) {
  EXPECT_EQ(Documento_Pagamento(platform::EncodeDateTime(2026, 3, 7, 12, 0, 0, 45), 123),
            "5160745001238");
  // Milliseconds above 99 give a longer time text, cut to its last five.
  EXPECT_EQ(
      Documento_Pagamento(platform::EncodeDateTime(2026, 3, 17, 12, 0, 0, 450), 7).substr(0, 7),
      "5117450");
}

// Brand names are compared with their case: VISA is 0, while visa falls to 9, the code for a name
// not recognised.
TEST(BandeiraCartao, BrandCodes) {
  EXPECT_EQ(Codigo_Bandeira("VISA"), 0);
  EXPECT_EQ(Codigo_Bandeira("ELO"), 5);
  EXPECT_EQ(Codigo_Bandeira("CABAL"), 8);
  EXPECT_EQ(Codigo_Bandeira("visa"), 9);
  EXPECT_EQ(Codigo_Bandeira(""), 9);
}

TEST_F(GravacaoVenda, CashPaidInFullWritesHeaderItemsPaymentsShiftAndStock) {
  Itens();
  // 50.00 handed over for a sale of 30.00. The payment row keeps both amounts, while the shift
  // below takes in only the 30.00 that stay.
  loja.Pagamento({.forma = "DINHEIRO", .valor = 50, .nfe = 30});
  ASSERT_TRUE(Gravar());
  const std::string n = N();
  EXPECT_EQ(Cupom("data,hora,codigo,produtos,desconto,encargos,arredondamento,total,terminal,"
                  "codigo_func,tipo_de_venda,endereco_entrega,vl_frete,tem_nfce"),
            Linhas{"07/03/2026|10:00:00|1|30|0|0|0|30|CAIXA01|3|0|null|0|null"});
  // The item key is the sale number followed by the position, so item 2 of sale 7 would be 72. The
  // cost 1.2346 is stored to three places, 1.235.
  EXPECT_EQ(Detalhe("cupom1",
                    "item,codigo,barra,qtde,custo,valor_bruto_unitario,"
                    "desconto_percentual,valor_arredondamento_unitario,codigo_func,"
                    "tipo_de_venda,vl_encargos,impressora"),
            (Linhas{n + "1|10|null|2|4|10|0|0|3|0|0|0", n + "2|11|null|4|1.235|2.5|0|0|3|0|0|0"}));
  const Linhas pagamentos = Detalhe("cupom2", "forma,venc,valor,evento,vl_pgto,liquido,NSU,dup");
  ASSERT_EQ(pagamentos.size(), 1u);
  // The document code ends with digits this test does not fix, so only its first digit is
  // compared. The length then checks the rest: 37 characters up to that digit and 12 more make a
  // code of 13.
  EXPECT_EQ(pagamentos[0].substr(0, 37), "DINHEIRO|07/03/2026|30|0|50|30|null|5");
  EXPECT_EQ(pagamentos[0].size(), 37u + 12u);
  EXPECT_EQ(loja.Linhas("select forma_pagamernto,valor_entrada,valor_saida,cupom_numero,"
                        "tipo_lancamento,numero from pdv1"),
            Linhas{"DINHEIRO|30|0|" + n + "|0|" +
                   std::to_string(loja.principal->Terminal_numero_do_turno)});
  EXPECT_EQ(Detalhe("cupom5", "ordem_no_turno,data"), Linhas{"1|07/03/2026"});
  EXPECT_EQ(loja.Estoque(10), 48);
  EXPECT_EQ(loja.Estoque(11), 46);
  EXPECT_EQ(loja.Conta("ficha"), 0);
  // The sale in progress is cleared, the script file gone.
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 0);
  EXPECT_EQ(loja.ContaLocal("vendanfce1"), 0);
  // The script file lives only while the recording runs; after a failure it stays, as the engine
  // error test shows.
  EXPECT_TRUE(loja.ArquivosTemp().empty());
  EXPECT_EQ(loja.principal->numero_da_ultima_venda, loja.Ultima());
}

TEST_F(GravacaoVenda, TheOrderOfTheDayCountsOnFromTodaysLast) {
  Itens();
  loja.Pagamento({.valor = 30});
  ASSERT_TRUE(Gravar());
  // The first recording emptied the sale in progress, so items and payment are entered again.
  Itens();
  loja.Pagamento({.valor = 30});
  ASSERT_TRUE(Gravar());
  // N now names the second sale, so the single row read is its own order number, 2.
  EXPECT_EQ(Detalhe("cupom5", "ordem_no_turno"), Linhas{"2"});
}

TEST_F(GravacaoVenda, PaidShortSpreadsTheRoundingOverTheItemsByShare) {
  Itens();
  loja.Pagamento({.valor = 29.5});
  ASSERT_TRUE(Gravar());
  // The products keep their 30.00; the half real not paid goes to arredondamento, and the total is
  // what was paid.
  EXPECT_EQ(Cupom("produtos,arredondamento,total"), Linhas{"30|0.5|29.5"});
  // 0.50 x 20/30 / 2 and 0.50 x 10/30 / 4, three places.
  EXPECT_EQ(Detalhe("cupom1", "valor_arredondamento_unitario"), (Linhas{"0.167", "0.042"}));
}

// The fee is 3.00 on 30.00 of goods. Kinds 0 and 2 keep it apart in encargos and spread it over
// the items; kinds 1 and 3 add it as a third item of product 99, which raises produtos to 33. The
// total is 33 either way.
TEST_F(GravacaoVenda, ServiceFeeKindsZeroToThree) {
  struct Caso {
    int tipo;
    Linhas cabecalho;  // produtos, encargos, total
    std::size_t itens;
  };
  for (const Caso& c : {Caso{0, {"30|3|33"}, 2}, Caso{1, {"33|0|33"}, 3}, Caso{2, {"30|3|33"}, 2},
                        Caso{3, {"33|0|33"}, 3}}) {
    SCOPED_TRACE(c.tipo);
    loja.Banco("update confignf set tipo_taxa_servico=" + std::to_string(c.tipo) +
               ",codigo_taxa_servico=99");
    // The settings were changed in the database after the shop had started, so the sale has to
    // read them again.
    loja.venda->Recarregar_Configuracoes();
    loja.principal->Terminal_Taxa_de_Servicos = true;
    Itens();
    // The payment includes the fee; paying 30.00 would bring a rounding into the figures.
    loja.Pagamento({.valor = 33});
    ASSERT_TRUE(Gravar());
    EXPECT_EQ(Cupom("produtos,encargos,total"), c.cabecalho);
    const Linhas itens = Detalhe("cupom1", "item,codigo,qtde,valor_bruto_unitario,vl_encargos");
    ASSERT_EQ(itens.size(), c.itens);
    if (c.itens == 3) {
      // The fee item is one unit at 3.00 and carries no share of the fee itself.
      EXPECT_EQ(itens[2], N() + "3|99|1|3|0");
    } else {
      // 3.00 of fee spread by share: 2.00 over 2 units, 1.00 over 4.
      EXPECT_EQ(itens[0].substr(itens[0].rfind('|')), "|1");
      EXPECT_EQ(itens[1].substr(itens[1].rfind('|')), "|0.25");
    }
  }
}

// Adds to the base fixture a customer, three delivery stages and a sale set up as a home delivery
// with 5.00 of freight, so the 30.00 of goods are paid with 35.00.
class GravacaoEntrega : public GravacaoVenda {
 protected:
  void SetUp() override {
    GravacaoVenda::SetUp();
    loja.Banco("insert into cliente(codigo,nome) values(2,'MARIA')");
    // The stages cover both ways of timing: this one takes a fixed 10 minutes, the second takes 50
    // % of the time the fixed ones leave, the third a fixed 5 minutes.
    loja.Banco(
        "insert into statuspd(codigo,ordem,descricao,usar_no_painel,tempo_fixo,tempo_proporcional) "
        "values(1,'01','PREPARO',true,10,0)");
    loja.Banco(
        "insert into statuspd(codigo,ordem,descricao,usar_no_painel,tempo_fixo,tempo_proporcional) "
        "values(2,'02','ROTA',true,0,50)");
    loja.Banco(
        "insert into statuspd(codigo,ordem,descricao,usar_no_painel,tempo_fixo,tempo_proporcional) "
        "values(3,'03','ENTREGA',false,5,0)");
    loja.principal->Terminal_Tipo_de_Movimento = 3;
    loja.principal->Venda_cliente.codigo = 2;
    loja.venda->Terminal_Vl_Frete = 5;
    loja.venda->Venda_Endereco_entrega = 1;
  }
};

TEST_F(GravacaoEntrega, HomeDeliveryWritesItsStagesAndSchedulesThem) {
  // Times count in days, so 1.0 / 24 is one hour: delivery is due at 11:00.
  loja.finalizacao->Terminal_DtHr_Entrega = MomentoTeste() + 1.0 / 24;
  Itens();
  loja.Pagamento({.valor = 35});
  ASSERT_TRUE(Gravar());
  EXPECT_EQ(Cupom("codigo,tipo_de_venda,endereco_entrega,vl_frete,total"), Linhas{"2|3|1|5|35"});
  EXPECT_EQ(Detalhe("cupom8", "etapa,ordem,data_para_entregar,hora_para_entregar"),
            Linhas{"1|1|07/03/2026|11:00:00"});
  // Stage 1 at the start, 2 ten minutes on, 3 after half of what the
  // fixed stages (15 minutes) leave of the hour.
  EXPECT_EQ(loja.Linhas("select codigo_status,data_programada,hora_programada from cupom7 where "
                        "numero=" +
                        N() + " order by codigo_status"),
            (Linhas{"1|07/03/2026|10:00:00", "2|07/03/2026|10:10:00", "3|07/03/2026|10:32:30"}));
  // The screen's delivery data is reset.
  EXPECT_EQ(loja.venda->Terminal_Vl_Frete, 0);
  EXPECT_EQ(loja.venda->Venda_Endereco_entrega, 0);
}

TEST_F(GravacaoEntrega, DeliveryTimeAlreadyPastWritesNoScheduleRow) {
  // One hour before the fixed clock, so there is no time left to divide among the stages.
  loja.finalizacao->Terminal_DtHr_Entrega = MomentoTeste() - 1.0 / 24;
  Itens();
  loja.Pagamento({.valor = 35});
  ASSERT_TRUE(Gravar());
  EXPECT_EQ(loja.Conta("cupom8"), 0);
  // The stages are still listed for the sale, only without date and time.
  EXPECT_EQ(loja.Linhas("select codigo_status,data_programada from cupom7 where numero=" + N() +
                        " order by codigo_status"),
            (Linhas{"1|null", "2|null", "3|null"}));
}

TEST_F(GravacaoEntrega, StoreCreditWithACashPartDebitsTheCustomer) {
  // Bought on the 7th, before the limit day 25, so the debt falls due on the 10th of the same
  // month.
  loja.Banco("update cliente set dia_limite_compra=25,dia_vencimento_compra=10 where codigo=2");
  loja.finalizacao->Terminal_DtHr_Entrega = MomentoTeste() - 1;
  Itens();
  loja.Pagamento({.forma = "CONVENIO", .valor = 15, .evento = 2});
  loja.Pagamento({.forma = "DINHEIRO", .valor = 20});
  ASSERT_TRUE(Gravar());
  const std::string n = N();
  // The ledger is debited with the whole sale, 20 + 10 + 5 = 35, item by item with the freight as
  // a row of its own, and not just with the 15 on store credit. The cash credit of 20 checked
  // below brings the debt back to 15.
  EXPECT_EQ(
      loja.Linhas("select codigo,qtde,descricao,documento,debito,credito,desconto,produto,ref,"
                  "venda,vencimento,tipo_lancamento,baixado,lctomanual from ficha where debito>0 "
                  "order by descricao"),
      (Linhas{"2|2|CAFE|V-" + n + "|20|0|0|10|C 1|" + n + "|10/03/2026|0|False|False",
              "2|4|PAO|V-" + n + "|10|0|0|11|null|" + n + "|10/03/2026|0|False|False",
              "2|1|TAXA DE ENTREGA|V-" + n + "|5|0|0|10|null|" + n + "|10/03/2026|0|False|False"}));
  // The cash line credits its part; the store-credit line adds nothing of
  // its own.
  const Linhas credito = loja.Linhas(
      "select descricao,debito,credito,tipo_lancamento,funcion,devolucao,vencimento from ficha "
      "where tipo_lancamento=8");
  EXPECT_EQ(credito, Linhas{"PAGAMENTO PARCIAL DA VENDA|0|20|8|1|0|null"});
  // The credit row is filed under a payment document code, which begins with 51, while the debits
  // use the sale's V- number.
  EXPECT_EQ(loja.Conta("ficha", "documento like '51%'"), 1);
  // Every ledger row carries the sale's movement.
  EXPECT_EQ(loja.Conta("ficha", "movimento=" + loja.TextoBanco("select movimento from cupom where "
                                                               "numero=" +
                                                               n)),
            4);
}

TEST_F(GravacaoVenda, ReceivableLinesWriteInstalmentRows) {
  loja.Banco("insert into cliente(codigo,nome) values(2,'MARIA')");
  loja.principal->Venda_cliente.codigo = 2;
  Itens();
  loja.Pagamento({.forma = "CREDIARIO", .valor = 15, .evento = 1});
  // Without a condition the update dates every line present, so it must run before the second
  // payment is added. That one keeps no due date and falls due on the day of the sale.
  loja.Local("update vendanfce1 set venc='2026-04-07'");
  loja.Pagamento({.forma = "CREDIARIO", .valor = 15, .evento = 1});
  ASSERT_TRUE(Gravar());
  // Only the two instalments reach the ledger: unlike a store-credit sale, the items are not
  // debited one by one.
  EXPECT_EQ(loja.Linhas("select descricao,debito,credito,tipo_lancamento,vencimento,funcion from "
                        "ficha order by vencimento"),
            (Linhas{"PARCELAMENTO DA VENDA|15|0|6|07/03/2026|1",
                    "PARCELAMENTO DA VENDA|15|0|6|07/04/2026|1"}));
  // The payments keep the order they were entered in, so April comes first here, while the ledger
  // above is sorted by date.
  EXPECT_EQ(Detalhe("cupom2", "venc"), (Linhas{"07/04/2026", "07/03/2026"}));
}

TEST_F(GravacaoVenda, PackKitAddOnsNotesManifestAndNullStock) {
  loja.Produto({.codigo = 20, .descricao = "FARDO 12", .venda = 24, .estoque = 5});
  loja.Produto({.codigo = 21, .descricao = "LATA", .venda = 2, .estoque = 100});
  loja.Produto({.codigo = 30, .descricao = "COMBO", .venda = 15, .estoque = 0});
  loja.Produto({.codigo = 31, .descricao = "HAMBURGUER", .venda = 10, .estoque = 10});
  loja.Banco("update produtos set qtde=null where codigo=30");
  // Two packs that stand for 24 cans of product 21, so the stock must move on the cans.
  loja.Item({.codigo = 20, .qtde = 2, .valor = 24, .unidade = 21, .unidades = 24});
  loja.Item({.codigo = 30, .qtde = 1, .valor = 15, .descricao = "COMBO"});
  // The combo has two components: one hamburger here and two cans in the next insert.
  loja.Local(
      "insert into vendanfce3(item_na_venda,codigo,codigo_da_composicao,qtde_vendida) "
      "values(2,30,31,1)");
  loja.Local(
      "insert into vendanfce3(item_na_venda,codigo,codigo_da_composicao,qtde_vendida) "
      "values(2,30,21,2)");
  loja.Local("insert into vendanfce2(item,codigo,descricao,valor) values(2,501,'Sem cebola',0)");
  // An item deleted before: the combo is item 3 of the sale in progress,
  // the second of the sale recorded.
  loja.Local("update vendanfce set item_na_venda=3 where item_na_venda=2");
  // Components and notes point to their item by number, so they have to move with it or they would
  // lose their combo.
  loja.Local("update vendanfce3 set item_na_venda=3");
  loja.Local("update vendanfce2 set item=3");
  loja.venda->obs_linha_1 = "Entregar às 12h";
  loja.venda->obs_linha_3 = "Portão azul";
  loja.principal->Numero_de_Romaneio = "77";
  // 2 x 24.00 for the packs and 15.00 for the combo.
  loja.Pagamento({.valor = 63});
  ASSERT_TRUE(Gravar());
  const std::string n = N();
  EXPECT_EQ(loja.Estoque(20), 5);  // the pack's own stock stays
  // The cans leave by two roads: 24 in the packs and 2 in the combo, leaving 74.
  EXPECT_EQ(loja.Estoque(21), 100 - 24 - 2);
  EXPECT_EQ(loja.Estoque(30), -1);  // null became 0, then the sale
  EXPECT_EQ(loja.Estoque(31), 9);
  // The key ends in 2, the position in the recorded sale, and not in the 3 it had in progress, so
  // components still meet their item in cupom1.
  EXPECT_EQ(Detalhe("cupom4", "item_na_venda,codigo,codigo_da_composicao,qtde_vendida"),
            (Linhas{n + "2|30|31|1", n + "2|30|21|2"}));
  EXPECT_EQ(Detalhe("cupom3", "item,codigo,descricao,valor"), Linhas{n + "2|501|SEM CEBOLA|0"});
  // Notes are stored in capitals without accents, and the lines left unfilled become null without
  // moving the others up.
  EXPECT_EQ(Detalhe("cupom6", "obs1_venda,obs2_venda,obs3_venda,obs4_venda"),
            Linhas{"ENTREGAR AS 12H|null|PORTAO AZUL|null"});
  EXPECT_EQ(Detalhe("cupom9", "romaneio"), Linhas{"77"});
}

TEST_F(GravacaoVenda, ProductionTicketsNumberedPerPrinter) {
  loja.Banco("update sistema set TICKET_Seq_Numero=40");
  loja.Item({.codigo = 10, .qtde = 1, .valor = 10, .impressora = 2});
  // A different printer between two items of printer 2, so that a ticket number is seen to follow
  // the printer and not the neighbouring item.
  loja.Item({.codigo = 11, .qtde = 2, .valor = 2.5, .impressora = 3});
  loja.Item({.codigo = 10, .qtde = 1, .valor = 10, .impressora = 2});
  loja.Pagamento({.valor = 25});
  ASSERT_TRUE(Gravar());
  const Linhas tickets = Detalhe("cupom10", "impressora,numero_ticket");
  ASSERT_EQ(tickets.size(), 3u);
  EXPECT_EQ(tickets[0], tickets[2]);
  EXPECT_NE(tickets[0], tickets[1]);
  // Two printers take two numbers from the sequence, 40 + 2, however many items each one prints.
  EXPECT_EQ(loja.TextoBanco("select TICKET_Seq_Numero from sistema"), "42");
}

// Outside values (the form's name, the provider's answer) go into the
// script as values: quotes and semicolons change no statement.
TEST_F(GravacaoVenda, QuotesAndSemicolonsFromOutsideStayValues) {
  // Plays the card provider. Its answer carries quotes, semicolons and a whole delete statement,
  // all of which end up in the recording script.
  loja.servicos.Pagamento.SA_Efetuar_Pagamento_TEF_PAYGO = [](TTEF_PAYGO_Req& r) {
    r.Retorno_TEF.statusTransaction = "APPROVED";
    r.Retorno_TEF.idPaygo = "1';delete from cupom;";
    r.Retorno_TEF.acquirer = "RE'DE;";
    r.Retorno_TEF.flag = "ELO";
    r.Retorno_TEF.authorizerId = "A'1";
  };
  // The acquirer is looked up by this network name, so the CNPJ 123 in the payment row shows that
  // the quoted name was matched whole.
  loja.Banco("insert into adquirentes(cnpj,descricao,rede_2) values('123','X','RE''DE;')");
  Itens();
  loja.Pagamento({.forma = "D'IN;HEIRO", .valor = 10});
  loja.Pagamento({.forma = "CARTAO", .valor = 20, .evento = 7});
  ASSERT_TRUE(Gravar());
  // The values come back exactly as given, and ELO became brand code 5. The cash line was not sent
  // to the provider, so its card columns stay null.
  EXPECT_EQ(
      Detalhe("cupom2", "forma,NSU,cAut,CNPJ,tBand,tpIntegra"),
      (Linhas{"D'IN;HEIRO|null|null|null|null|null", "CARTAO|1';delete from cupom;|A'1|123|5|1"}));
  // The sale is still there, so the delete inside the NSU was not executed.
  EXPECT_EQ(loja.Conta("cupom"), 1);
}

TEST_F(GravacaoVenda, ARefusedAuthorisationRecordsNothingAndKeepsTheNsuObtained) {
  int pedidos = 0;
  loja.servicos.Pagamento.SA_Efetuar_Pagamento_TEF_PAYGO = [&pedidos](TTEF_PAYGO_Req& r) {
    ++pedidos;
    // Refuses the first card and approves the second, which gives one line of each kind in the
    // same sale.
    r.Retorno_TEF.statusTransaction = r.Requisicao_valor == 10 ? "REJECTED" : "APPROVED";
    r.Retorno_TEF.idPaygo = "NSU" + std::to_string(pedidos);
    r.Retorno_TEF.flag = "VISA";
  };
  Itens();
  loja.Pagamento({.forma = "CARTAO A", .valor = 10, .evento = 7});
  loja.Pagamento({.forma = "CARTAO B", .valor = 20, .evento = 7});
  EXPECT_FALSE(Gravar());
  EXPECT_EQ(loja.Alertas().back(), "Transação (TEF ou PIX)  não aprovada, operação cancelada.");
  // The refusal comes before the shared tables are written, so the loop finds each of them empty,
  // and the stock is unchanged.
  for (const char* t : {"cupom", "cupom1", "cupom2", "cupom5", "pdv1"})
    EXPECT_EQ(loja.Conta(t), 0) << t;
  EXPECT_EQ(loja.Estoque(10), 50);
  // The second line was asked for even after the first was refused. Its NSU is kept in the sale in
  // progress so that a payment already obtained is not lost.
  EXPECT_EQ(loja.TextoLocal("select NSU from vendanfce1 where forma='CARTAO B'"), "NSU2");
  EXPECT_EQ(loja.TextoLocal("select NSU from vendanfce1 where forma='CARTAO A'"), "");
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 2);
  // Without the card road (not built), such a line is never taken as paid.
  loja.servicos.Pagamento.SA_Efetuar_Pagamento_TEF_PAYGO = nullptr;
  EXPECT_FALSE(Gravar());
  // Still 2: the second attempt called no provider and was refused all the same.
  EXPECT_EQ(pedidos, 2);
  EXPECT_EQ(loja.Conta("cupom"), 0);
}

TEST_F(GravacaoVenda, AnEngineErrorLeavesTheSharedTablesAndTheScriptFile) {
  Itens();
  loja.Pagamento({.valor = 30});
  // The next sale number is taken already: the header's insert fails.
  const int proximo = std::stoi(loja.TextoBanco("select CUPOM_Seq_Numero from sistema")) + 1;
  // Takes the number the next sale will get, so that the header breaks the key.
  loja.Banco("insert into cupom(numero,total) values(" + std::to_string(proximo) + ",1)");
  EXPECT_ANY_THROW(Gravar());
  // The only row is the one inserted above; items, shift and stock show no part of the failed
  // sale.
  EXPECT_EQ(loja.Conta("cupom"), 1);
  EXPECT_EQ(loja.Conta("cupom1"), 0);
  EXPECT_EQ(loja.Conta("pdv1"), 0);
  EXPECT_EQ(loja.Estoque(10), 50);
  const auto arquivos = loja.ArquivosTemp();
  // The script stays after a failure, and its name carries the sale number and the moment down to
  // the millisecond.
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(arquivos[0].rfind("cupom_" + std::to_string(proximo) + "_2026-03-07-10-00-00-045", 0),
            0u)
      << arquivos[0];
  // The sale in progress is intact for another try.
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 2);
  EXPECT_EQ(loja.ContaLocal("vendanfce1"), 1);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Item 12 of sale 2 and item 2 of sale 21 share their name (212): both
// sales are recorded, each with its own items.
TEST_F(GravacaoVenda, ItemsOfTwoSalesWithTheSameNameAreBothRecorded) {
  // The sequence holds the last number used, so the next sale is 2.
  loja.Banco("update sistema set CUPOM_Seq_Numero=1");
  // Twelve rows are needed to reach the position 12 that makes the name 212; 12 x 2.50 gives the
  // 30.00 paid below.
  for (int i = 0; i < 12; ++i) loja.Item({.codigo = 11, .qtde = 1, .valor = 2.5});
  loja.Pagamento({.valor = 30});
  ASSERT_TRUE(Gravar());
  ASSERT_EQ(loja.Ultima(), 2);
  loja.Banco("update sistema set CUPOM_Seq_Numero=20");
  Itens();
  loja.Pagamento({.valor = 30});
  ASSERT_TRUE(Gravar());
  ASSERT_EQ(loja.Ultima(), 21);
  // 2 followed by 12 and 21 followed by 2 both read 212, so the item name alone cannot be the key
  // of the table.
  EXPECT_EQ(loja.Conta("cupom1", "item=212"), 2);
  EXPECT_EQ(loja.Conta("cupom1", "numero=21"), 2);
}

// A shop whose items were keyed by the item alone gets the key of the
// sale and the item at its next start.
TEST_F(GravacaoVenda, AnOlderShopIsUpgradedToTheKeyOfSaleAndItem) {
  // Puts the table back on the key of the item alone. The second insert of 212 then fails, which
  // proves the old state before the upgrade runs.
  loja.Banco("ALTER TABLE cupom1 REDEFINE PRIMARY KEY (\"item\")");
  loja.Banco("insert into cupom1(item,numero,codigo) values(212,2,1)");
  EXPECT_ANY_THROW(loja.Banco("insert into cupom1(item,numero,codigo) values(212,21,1)"));
  const TDadosPadraoRelatorio r =
      Atualizar_Dados_Padrao(loja.Dados(), loja.principal->Opcoes().PastaTrabalho);
  EXPECT_NE(std::find(r.Passos.begin(), r.Passos.end(), "cupom1.item"), r.Passos.end());
  // The very insert that failed before now passes, because the sale number is part of the key.
  loja.Banco("insert into cupom1(item,numero,codigo) values(212,21,1)");
  EXPECT_EQ(loja.Conta("cupom1", "item=212"), 2);
  const TDadosPadraoRelatorio de_novo =
      Atualizar_Dados_Padrao(loja.Dados(), loja.principal->Opcoes().PastaTrabalho);
  // The second run finds the key in place and does not report the step, so the upgrade can run at
  // each start.
  EXPECT_EQ(std::find(de_novo.Passos.begin(), de_novo.Passos.end(), "cupom1.item"),
            de_novo.Passos.end());
}

}  // namespace
}  // namespace app
