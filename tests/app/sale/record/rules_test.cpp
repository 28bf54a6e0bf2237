// Store-credit due dates and credit left, the shift's cash rows and keys,
// and the pick-up tickets read back from the devices folder.
#include <gtest/gtest.h>

#include "app/core/startup/main_form.h"
#include "app/sale/record/cash_movements.h"
#include "app/sale/record/pickup_tickets.h"
#include "app/sale/record/store_credit.h"
#include "platform/spool/folder_spool.h"
#include "tests/app/sale/record/record_shop.h"
#include "tests/support/file_bytes.h"

namespace app {
namespace {

using Linhas = std::vector<std::string>;

// The time of day is fixed at 9:00 and must not show in the results, which hold a date alone.
platform::TDateTime Dia(int Ano, int Mes, int D) {
  return platform::EncodeDateTime(Ano, Mes, D, 9, 0, 0, 0);
}

TEST(VencimentoConvenio, DueDates) {
  // esperado is SQL text: the quotes belong to a date, while null stands bare.
  struct Caso {
    platform::TDateTime hoje;
    int limite, vencimento;
    const char* esperado;
  };
  // limite is the cut-off day and vencimento the due day. With 25 and 10, 5 March is before both
  // and falls due on 10 March, while 20 March has passed the 10th and moves to April. Days beyond
  // the month's end are cut to its last day, December rolls into the next year, and a zero in
  // either setting gives null.
  const Caso casos[] = {
      {Dia(2026, 3, 20), 25, 10, "'2026-04-10'"},  // past the due day
      {Dia(2026, 3, 5), 25, 10, "'2026-03-10'"},
      {Dia(2026, 3, 26), 25, 10, "'2026-04-10'"},  // past the cut-off
      {Dia(2026, 3, 10), 25, 10, "'2026-04-10'"},  // on the due day
      {Dia(2026, 4, 30), 31, 31, "'2026-05-30'"},  // cut-off 30 April, due moved on
      {Dia(2026, 4, 29), 31, 30, "'2026-04-30'"},
      {Dia(2026, 1, 31), 20, 31, "'2026-02-28'"},  // 31 January on: last of February
      {Dia(2028, 1, 31), 20, 31, "'2028-02-29'"},
      {Dia(2026, 12, 15), 10, 5, "'2027-01-05'"},
      {Dia(2026, 3, 5), 0, 10, "null"},
      {Dia(2026, 3, 5), 25, 0, "null"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    EXPECT_EQ(Vencimento_Convenio(c.hoje, c.limite, c.vencimento), c.esperado);
  }
}

TEST(DiasDoMes, FebruaryByTheYear) {
  // Months index the array directly from 1 to 12, hence 13 elements.
  int dias[13];
  Preencher_Dias_Mes(dias, 2026);
  EXPECT_EQ(dias[2], 28);
  EXPECT_EQ(dias[4], 30);
  EXPECT_EQ(dias[12], 31);
  Preencher_Dias_Mes(dias, 2100);  // divisible by 4: 29, no century rule
  EXPECT_EQ(dias[2], 29);
}

TEST(MovimentoCaixa, DirectionAndShiftKeys) {
  // Entry kinds are an exact set, not a range: 99 is an entry while 98 and 100 are not. Kinds 6
  // and 8, written by reversals, count as money out.
  for (int tipo : {0, 1, 2, 99}) EXPECT_TRUE(Lancamento_De_Entrada(tipo)) << tipo;
  for (int tipo : {3, 4, 5, 6, 7, 8, 98, 100}) EXPECT_FALSE(Lancamento_De_Entrada(tipo)) << tipo;
  EXPECT_EQ(Chave_Turno("CAIXA1", 0), "CAIXA1_FS");
  EXPECT_EQ(Chave_Turno("CAIXA1", 1), "CAIXA1_NF");
}

TEST(TicketRetirada, LinesOfBothKinds) {
  // The enlarged lines fill exactly 20 columns between the marks: 4 + 15 + 1 for the title, 8 + 7
  // + 5 for COZINHA.
  const TMarcasTicket m{"<e>", "</e>", 20};
  // Keeps the last three digits, padded with zeros: 1005 gives 005, so call numbers repeat every
  // thousand.
  EXPECT_EQ(Numero_Chamada(1234567), "567");
  EXPECT_EQ(Numero_Chamada(42), "042");
  EXPECT_EQ(Numero_Chamada(1005), "005");
  TTicketRetirada t;
  t.numero = 42;
  t.data = "07/03/2026";
  t.hora = "10:00:00";
  t.operador = 1;
  t.nome_operador = "ADMIN";
  t.ordem_do_dia = 1005;
  EXPECT_EQ(Linhas_Ticket_Retirada(t, m),
            (Linhas{"<e>    TICKET RETIRADA </e>", "", "Nro..........: <e>042</e>",
                    "Emitido em...: 07/03/2026        Hora.:10:00:00", "Operador.....:1 ADMIN",
                    "Ordem do dia.: <e>005</e>"}));
  // A ticket per printer adds the sector line and drops the order of the day, although
  // ordem_do_dia still holds 1005.
  t.por_impressora = true;
  t.setor = "COZINHA";
  t.numero = 7;
  // Operator 0 leaves out the whole operator line, even with nome_operador still filled in.
  t.operador = 0;
  EXPECT_EQ(
      Linhas_Ticket_Retirada(t, m),
      (Linhas{"<e>    TICKET RETIRADA </e>", "<e>        COZINHA     </e>", "",
              "Nro..........: <e>007</e>", "Emitido em...: 07/03/2026        Hora.:10:00:00"}));
}

class RegrasLoja : public ::testing::Test {
 protected:
  TLojaGravacao loja;
};

TEST_F(RegrasLoja, CreditLeftCountsOpenRowsLessTheirDiscount) {
  loja.Banco("insert into cliente(codigo,nome,limite_de_credito) values(2,'ANA',500)");
  loja.Banco("insert into cliente(codigo,nome) values(3,'SEM LIMITE')");
  loja.Banco("insert into ficha(codigo,debito,credito,desconto,baixado) values(2,100,0,10,false)");
  loja.Banco("insert into ficha(codigo,debito,credito,desconto,baixado) values(2,300,0,0,true)");
  loja.Banco("insert into ficha(codigo,debito,credito,desconto,baixado) values(2,0,40,0,false)");
  loja.Pagamento({.forma = "CONVENIO", .valor = 25, .evento = 2});
  // Open rows give (100 - 10) - 40 = 50; the 300 is already settled (baixado) and does not count.
  EXPECT_DOUBLE_EQ(Saldo_Devedor_Cliente(loja.Dados(), 2), 50);
  EXPECT_DOUBLE_EQ(Credito_Usado_Venda(loja.Dados()), 25);
  // The sale in progress counts too: 500 - 50 - 25 = 425.
  EXPECT_DOUBLE_EQ(Credito_Disponivel_Cliente(loja.Dados(), 2), 425);
  // A customer without a limit is given 1000000 in its place, still less the 25 of the current
  // sale.
  EXPECT_DOUBLE_EQ(Credito_Disponivel_Cliente(loja.Dados(), 3), 1000000 - 25);
  EXPECT_EQ(Descricao_Forma_Pagamento(loja.Dados(), 999), "");
}

TEST_F(RegrasLoja, ShiftKeysOfFiscalAndNonFiscalSetUps) {
  // A plain "<>true" would miss rows where turno_fechado is null, because SQL gives null for that
  // comparison.
  const std::string fiscal = loja.TextoBanco(
      "select nome_do_computador from pdv where turno_fechado "
      "is null or turno_fechado<>true");
  // With fewer than 3 characters, size() - 3 would wrap round and substr would throw.
  ASSERT_GT(fiscal.size(), 3u);
  EXPECT_EQ(fiscal.substr(fiscal.size() - 3), "_FS");
  // Read before Abrir_Turno replaces it with the number of the other shift.
  const int turno = loja.principal->Terminal_numero_do_turno;
  // Switched to non-fiscal (the fixture's own setting): a shift of its own.
  loja.principal->Abrir_Turno();
  EXPECT_NE(loja.principal->Terminal_numero_do_turno, turno);
  EXPECT_EQ(loja.Conta("pdv", "nome_do_computador='CAIXA01_NF'"), 1);
  loja.principal->Abrir_Turno();
  EXPECT_EQ(loja.Conta("pdv"), 2);  // resumed, not opened again
}

TEST_F(RegrasLoja, SingleCashMovementsByKind) {
  // The 7 and the 1 come back as codigo_operador and codigo_func in each row.
  const TTurnoCaixa turno{loja.principal->Terminal_numero_do_turno, 7, 1};
  // The kind alone picks the column: 1 and 99 fill valor_entrada, 3 fills valor_saida, and the
  // other column is 0.
  Lancar_Movimento_Caixa(loja.Dados(), turno, "DINHEIRO", 1, 0, 0, 50);
  Lancar_Movimento_Caixa(loja.Dados(), turno, "DINHEIRO", 3, 0, 0, 20);
  Lancar_Movimento_Caixa(loja.Dados(), turno, "VALE", 99, 0, 0, 5);
  EXPECT_EQ(
      loja.Linhas("select forma_pagamernto,valor_entrada,valor_saida,tipo_lancamento,"
                  "cupom_numero,codigo_operador,codigo_func from pdv1 order by tipo_lancamento"),
      (Linhas{"DINHEIRO|50|0|1|0|7|1", "DINHEIRO|0|20|3|0|7|1", "VALE|5|0|99|0|7|1"}));
}

// Fixture that sends print jobs to a folder, so tests can read tickets back as text.
class TicketsLoja : public ::testing::Test {
 protected:
  void SetUp() override {
    loja.Local(
        "update path set nfce_porta_40='Caixa 1',NFCE_modelo_impressora_ESC_POS='4',"
        "Nao_Fiscal_Qtde_Colunas=48");
    loja.Produto({.codigo = 10, .descricao = "LANCHE", .venda = 10, .estoque = 50});
    loja.Banco("insert into impressoras(codigo,descricao) values(2,'COZINHA')");
    loja.Banco("insert into impressoras(codigo,descricao) values(3,'BAR')");
  }
  std::vector<std::string> Jobs() {
    std::vector<std::string> textos;
    // With an error_code, a missing folder yields an empty list instead of an exception, which the
    // test without tickets may rely on.
    std::error_code erro;
    std::vector<std::filesystem::path> arquivos;
    for (const auto& e : std::filesystem::directory_iterator(devices, erro))
      arquivos.push_back(e.path());
    // Directory order is unspecified; sorting keeps the list stable between runs.
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& a : arquivos) textos.push_back(test_support::ReadFileText(a));
    return textos;
  }
  // Declaration order matters: devices needs loja.root, pasta needs devices and escopo needs
  // pasta. Destruction runs backwards, so the sink scope ends before its folder object.
  TLojaGravacao loja;
  std::filesystem::path devices = loja.root / "devices";
  platform::TSpoolPasta pasta{devices.string()};
  platform::TSpoolSinkScope escopo{pasta};
};

TEST_F(TicketsLoja, OneTicketPerSaleWithItsOrderOfTheDay) {
  loja.Local("update path set Imprimir_Ticket_Retirada=true,TICKET_Tipo_Emissao=0");
  // The next sale takes 1234567, and the ticket must show only 567.
  loja.Banco("update sistema set CUPOM_Seq_Numero=1234566");
  // The day's last order is 1004, so this sale becomes 1005 and prints as 005.
  loja.Banco("insert into cupom5(numero,ordem_no_turno,data) values(1,1004,'2026-03-07')");
  loja.Item({.codigo = 10, .qtde = 1, .valor = 10});
  loja.Pagamento({.valor = 10});
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());  // print the receipt
  ASSERT_TRUE(loja.finalizacao->Gravar_Venda(true, 0));
  EXPECT_EQ(loja.Ultima(), 1234567);
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const std::string& t = jobs[0];
  EXPECT_NE(t.find("TICKET RETIRADA"), std::string::npos) << t;
  // Label and digits are searched apart because the enlarging marks stand between them.
  EXPECT_NE(t.find("Nro..........: "), std::string::npos);
  EXPECT_NE(t.find("567"), std::string::npos);
  // Needed beside the search for 567, which the full number would satisfy as well.
  EXPECT_EQ(t.find("1234567"), std::string::npos);
  EXPECT_NE(t.find("Ordem do dia.: "), std::string::npos);
  EXPECT_NE(t.find("005"), std::string::npos);
  EXPECT_NE(t.find("Emitido em...: 07/03/2026        Hora.:10:00:00"), std::string::npos);
}

TEST_F(TicketsLoja, OneTicketPerPrinterHeadedByItsSector) {
  loja.Local("update path set Imprimir_Ticket_Retirada=true,TICKET_Tipo_Emissao=1");
  // Tickets per printer draw on their own sequence: 41 leads to 042 and 043, one for each printer.
  loja.Banco("update sistema set TICKET_Seq_Numero=41");
  loja.Item({.codigo = 10, .qtde = 1, .valor = 10, .impressora = 2});
  loja.Item({.codigo = 10, .qtde = 1, .valor = 10, .impressora = 3});
  loja.Pagamento({.valor = 20});
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  ASSERT_TRUE(loja.finalizacao->Gravar_Venda(true, 0));
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  // Joined because the test does not fix which printer gets which number.
  std::string todos = jobs[0] + jobs[1];
  EXPECT_NE(todos.find("COZINHA"), std::string::npos);
  EXPECT_NE(todos.find("BAR"), std::string::npos);
  EXPECT_NE(todos.find("042"), std::string::npos);
  EXPECT_NE(todos.find("043"), std::string::npos);
  EXPECT_EQ(todos.find("Ordem do dia"), std::string::npos);
}

TEST_F(TicketsLoja, NoTicketWithoutTheSettingOfTheMovementType) {
  loja.Local(
      "update path set Imprimir_Ticket_Retirada=true,Imprimir_Ticket_Retirada_entrega=false");
  loja.Banco("insert into cliente(codigo,nome) values(2,'ANA')");
  // Movement type 3 is home delivery, which follows its own setting. That one is off, so no ticket
  // prints although the general setting is on.
  loja.principal->Terminal_Tipo_de_Movimento = 3;
  loja.principal->Venda_cliente.codigo = 2;
  loja.Item({.codigo = 10, .qtde = 1, .valor = 10});
  loja.Pagamento({.valor = 10});
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  // The sale must succeed first, otherwise an empty folder would prove nothing.
  ASSERT_TRUE(loja.finalizacao->Gravar_Venda(true, 0));
  EXPECT_TRUE(Jobs().empty());
}

}  // namespace
}  // namespace app
