// A shop for the receipt tests: the printing shop with a recorded sale
// made to order (customer, items with add-ons, payments, notes, delivery
// address) in the shared tables, as the sale recording leaves them.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/app_records.h"
#include "tests/app/emission/printing/printing_shop.h"

namespace app::testing_support {

// An item of a test sale. `desconto` is a percentage, `impressora` 0 means that no printer is set,
// and each entry of `complementos` is an add-on with its price.
struct TItemTeste {
  std::string descricao;
  double qtde = 1, unitario = 0, desconto = 0;
  int impressora = 0;
  std::vector<std::pair<std::string, double>> complementos{};
};

// `liquido` is written to two columns of cupom2, liquido and valor, while `vl_pgto` is stored on
// its own.
struct TPagamentoTeste {
  std::string forma = "Dinheiro";
  double liquido = 0, vl_pgto = 0;
  int evento = 0;
  std::string dup{};
};

// What Venda writes to the tables. The totals are not derived from `itens`, so a test that prints
// them sets both, such as one item at 10 with `produtos` and `total` at 10. `telefone` and
// `limite` belong to the customer, not to the sale.
struct TVendaTeste {
  int numero = 15;
  int tipo = 0;
  double produtos = 0, desconto = 0, arredondamento = 0, encargos = 0, frete = 0, total = 0;
  int endereco_entrega = 0;
  int vendedor = 0;
  std::string telefone = "(81) 3333-4444";
  double limite = 0;
  std::vector<std::string> obs{};
  std::vector<TItemTeste> itens{};
  std::vector<TPagamentoTeste> pagamentos{};
};

class ReceiptsShopTest : public PrintingShopTest {
 protected:
  // Empties the tables the sale helpers write to, so that each test can reuse the same fixed
  // numbers: sale 15, customer 7 and products from 101.
  void SetUp() override {
    PrintingShopTest::SetUp();
    for (const char* t :
         {"cupom", "cupom1", "cupom2", "cupom3", "cupom5", "cupom6", "cupom10", "cliente", "cli2",
          "ficha", "produtos", "usuarios", "pre", "pre1", "pre3", "pre10"})
      Shared({std::string("delete from ") + t, {}});
    Local({"delete from impressoes", {}});
    // Puts the optional printouts into a known off state; a test turns on what it needs with Path
    // or Local.
    Local(
        {"update path set imprimir_guia_producao_venda = false, CONVENIO_Imprimir_Resumo = false, "
         "CONVENIO_Imprimir_Via_Adicional = false, Nao_Fiscal_imprimir_adicional_convenio = false, "
         "ROMANEIO_Imprimir_Totais = false, TICKET_Tipo_Emissao = 0",
         {}});
    // A footer left by an earlier test would end up on the receipts. Removing a file that is not
    // there is not an error.
    std::filesystem::remove(std::filesystem::path(Shop->WorkingFolder) / "rodape.txt");
    // Printed on tickets as "3 Ana".
    Operador.Usuario_principal_codigo = 3;
    Operador.Usuario_principal_Nome = "Ana";
  }

  // Name and address are fixed, because the expected receipts contain them; code, telephone and
  // credit limit are what a test can vary.
  static void Cliente(int codigo, const std::string& telefone, double limite = 0) {
    Shared(
        {"insert into cliente (codigo, nome, endereco, numero, complemento, bairro, cidade, uf, "
         "fone, cnpj, "
         "ie, referencia, limite_de_credito) values (:codigo, 'Maria Souza', 'Rua B', '20', 'ap "
         "1', "
         "'Boa Vista', 'Recife', 'PE', :fone, '123.456.789-09', '', '', :limite)",
         {{"codigo", static_cast<std::int64_t>(codigo)}, {"fone", telefone}, {"limite", limite}}});
  }

  // Records a sale dated 05/03/2026 14:07:09. It inserts customer 7 and the products itself, so a
  // test need not call Cliente first, and a second call in the same test would insert those codes
  // again.
  static void Venda(const TVendaTeste& v) {
    Cliente(7, v.telefone, v.limite);
    Shared(
        {"insert into cupom (numero, data, hora, codigo, produtos, desconto, encargos, "
         "arredondamento, "
         "total, codigo_func, tipo_de_venda, endereco_entrega, vl_frete, nfce_numero) values "
         "(:numero, "
         ":data, '14:07:09', 7, :produtos, :desconto, :encargos, :arredondamento, :total, :func, "
         ":tipo, "
         ":entrega, :frete, 0)",
         {{"numero", static_cast<std::int64_t>(v.numero)},
          {"data", TDataSQL{platform::EncodeDate(2026, 3, 5)}},
          {"produtos", v.produtos},
          {"desconto", v.desconto},
          {"encargos", v.encargos},
          {"arredondamento", v.arredondamento},
          {"total", v.total},
          {"func", static_cast<std::int64_t>(v.vendedor)},
          {"tipo", static_cast<std::int64_t>(v.tipo)},
          {"entrega", static_cast<std::int64_t>(v.endereco_entrega)},
          {"frete", v.frete}}});
    // Without notes there is no cupom6 row at all, which is a different case from a row with four
    // empty notes.
    if (!v.obs.empty()) {
      std::vector<std::string> o = v.obs;
      // Fills up to four notes with empty texts, so that o[0] to o[3] exist; notes past the fourth
      // are dropped.
      o.resize(4);
      Shared(
          {"insert into cupom6 (numero, obs1_venda, obs2_venda, obs3_venda, obs4_venda) values "
           "(:numero, "
           ":o1, :o2, :o3, :o4)",
           {{"numero", static_cast<std::int64_t>(v.numero)},
            {"o1", o[0]},
            {"o2", o[1]},
            {"o3", o[2]},
            {"o4", o[3]}}});
    }
    int item = 0;
    for (const auto& it : v.itens) {
      // Items count from 1, and the product code is 100 plus that number: the first item is
      // product 101, the second 102.
      ++item;
      const std::int64_t codigo = 100 + item;
      Shared({"insert into produtos (codigo, descricao) values (:codigo, :descricao)",
              {{"codigo", codigo}, {"descricao", it.descricao}}});
      // The description is stored with the product and not in this row. Printer 0 is passed on as
      // an empty optional, so the item counts as having no printer.
      Shared(
          {"insert into cupom1 (numero, item, codigo, qtde, valor_bruto_unitario, "
           "desconto_percentual, "
           "impressora) values (:numero, :item, :codigo, :qtde, :unitario, :desconto, :impressora)",
           {{"numero", static_cast<std::int64_t>(v.numero)},
            {"item", static_cast<std::int64_t>(item)},
            {"codigo", codigo},
            {"qtde", it.qtde},
            {"unitario", it.unitario},
            {"desconto", it.desconto},
            {"impressora",
             Inteiro(it.impressora == 0 ? std::nullopt : std::optional<int>(it.impressora))}}});
      // The add-ons share the sale and item numbers of the line above, which is what ties them to
      // it.
      for (const auto& [descricao, valor] : it.complementos)
        Shared(
            {"insert into cupom3 (numero, item, descricao, valor) values (:numero, :item, "
             ":descricao, :valor)",
             {{"numero", static_cast<std::int64_t>(v.numero)},
              {"item", static_cast<std::int64_t>(item)},
              {"descricao", descricao},
              {"valor", valor}}});
    }
    // The due date is the same for each payment, 05/04/2026, one month after the sale.
    for (const auto& p : v.pagamentos)
      Shared(
          {"insert into cupom2 (numero, forma, liquido, vl_pgto, valor, evento, dup, venc) values "
           "(:numero, "
           ":forma, :liquido, :vl_pgto, :valor, :evento, :dup, :venc)",
           {{"numero", static_cast<std::int64_t>(v.numero)},
            {"forma", p.forma},
            {"liquido", p.liquido},
            {"valor", p.liquido},
            {"vl_pgto", p.vl_pgto},
            {"evento", static_cast<std::int64_t>(p.evento)},
            {"dup", p.dup},
            {"venc", TDataSQL{platform::EncodeDate(2026, 4, 5)}}}});
  }

  // A column name cannot be a bound parameter, so it is joined into the statement; `coluna` has to
  // be the exact name of a yes/no column of path.
  static void Path(const std::string& coluna, bool valor) {
    Local({"update path set " + coluna + " = :v", {{"v", valor}}});
  }

  // Binary mode keeps the line ends exactly as given. The stream is a temporary, so the file is
  // written and closed before the method returns.
  static void Rodape(const std::string& texto) {
    std::ofstream(std::filesystem::path(Shop->WorkingFolder) / "rodape.txt", std::ios::binary)
        << texto;
  }

  // Registers a printer on this workstation. `codigo` is what an item's `impressora` refers to,
  // `descricao` is the department printed on the ticket and `nome` is the local printer the job
  // goes to.
  static void ImpressoraLocal(int codigo, const std::string& descricao, const std::string& nome) {
    Local(
        {"insert into impressoes (codigo, descricao, nome_da_impressora_local, "
         "tiipo_de_impressora) values "
         "(:codigo, :descricao, :nome, 4)",
         {{"codigo", static_cast<std::int64_t>(codigo)},
          {"descricao", descricao},
          {"nome", nome}}});
  }

  TLogin Operador;
};

}  // namespace app::testing_support
