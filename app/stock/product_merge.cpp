/*
 * Collects duplicate products in a list and folds them into the product the browser stands on. The
 * list methods touch only the list table, while Aglutinar writes to the shop database. Both tables
 * are borrowed by reference and their current rows are the input: FProd's row decides what joins
 * the list and, later, which product survives. The list is emptied only after the merge's
 * transaction has returned, and the browser table is then reopened on the survivor.
 */
#include "app/stock/product_merge.h"

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_context.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

// A missing column and a NULL both read as an empty string, so callers need no null test of their
// own.
std::string Texto(platform::TDataSet& d, const char* c) {
  auto* f = d.FindField(c);
  return f == nullptr || f->IsNull() ? std::string{} : f->AsString();
}

// The scan moves the list's cursor: it stays on the match, or past the last row when there is
// none. Callers can't count on the current row afterwards. A NULL codigo matches nothing.
bool NaLista(rovida::TROVIDATable& Lista, int Codigo) {
  for (Lista.First(); !Lista.Eof(); Lista.Next())
    if (!Lista.FieldByName("codigo").IsNull() && Lista.FieldByName("codigo").AsInteger() == Codigo)
      return true;
  return false;
}

// What the target's rows of other tables take of it.
struct TAlvo {
  int codigo = 0;
  std::string ref, barra, descricao, un, marca, linha;
};

}  // namespace

// Only the list is opened here, since the other methods read it without asking whether it is
// active. FProd may be closed, which is why Adicionar and Aglutinar test it.
TAglutinacao::TAglutinacao(TPrincipal& Principal, rovida::TROVIDATable& tblprod,
                           rovida::TROVIDATable& tblaglutinar)
    : FPrincipal(Principal), FProd(tblprod), FLista(tblaglutinar) {
  if (!FLista.Active()) FLista.Open();
}

// Takes the browser's current product into the list, provided it has a code and its barcode passes
// ValidaGTIN.
void TAglutinacao::Adicionar() {
  // The order of the tests matters: no field is read while the table is closed or empty.
  const bool tem = FProd.Active() && !FProd.IsEmpty() && !FProd.FieldByName("codigo").IsNull();
  if (!tem || !ValidaGTIN(Texto(FProd, "barra"))) {
    Bipe();
    Alerta("O cadastro selecionado para aglutinar está incompleto !", 0);
    return;
  }
  const int codigo = FProd.FieldByName("codigo").AsInteger();
  if (NaLista(FLista, codigo)) {
    Bipe();
    Alerta("O cadastro já foi selecionado para a operação !", 0);
    return;
  }
  FLista.Append();
  FLista.FieldByName("codigo").SetAsInteger(codigo);
  FLista.FieldByName("ref").SetAsString(Texto(FProd, "ref"));
  FLista.FieldByName("descricao").SetAsString(Texto(FProd, "descricao"));
  FLista.FieldByName("barra").SetAsString(Texto(FProd, "barra"));
  FLista.FieldByName("un").SetAsString(Texto(FProd, "un"));
  // This stock is only a snapshot for the list. Aglutinar doesn't use it and reads produtos again.
  FLista.FieldByName("estoque").SetAsFloat(TextoParaValor(FormataTextoQtde(Texto(FProd, "qtde"))));
  FLista.FieldByName("marca").SetAsString(Texto(FProd, "marca"));
  FLista.FieldByName("linha").SetAsString(Texto(FProd, "linha"));
  FLista.Post();
}

void TAglutinacao::RetirarUm() {
  if (FLista.IsEmpty() || FLista.FieldByName("codigo").IsNull()) return;
  FLista.Delete();
}

void TAglutinacao::Limpar() {
  if (FLista.IsEmpty()) {
    Bipe();
    Alerta("A lista de produtos para aglutinar está vazia !!", 0);
    return;
  }
  Bipe();
  if (!Alerta("A lista de produtos para aglutinar será desfeita ?!", 1)) return;
  // Deletes from the top until nothing is left, so no row is skipped when a deletion shifts the
  // cursor.
  while (!FLista.IsEmpty()) {
    FLista.First();
    FLista.Delete();
  }
}

// Settles the target and the right first, then the operator's confirmation, and only then opens
// the transaction.
void TAglutinacao::Aglutinar() {
  const bool tem_alvo = FProd.Active() && !FProd.IsEmpty() && !FProd.FieldByName("codigo").IsNull();
  // 0 stands for no current product; the tem_alvo test further down returns before it could be
  // used as a code.
  const int alvo = tem_alvo ? FProd.FieldByName("codigo").AsInteger() : 0;
  // The survivor must not be one of the sources, because each source's produtos row is deleted at
  // the end of its pass.
  const bool alvo_na_lista = tem_alvo && NaLista(FLista, alvo);
  // The right is always asked, with passwords off too.
  bool permitido = false;
  if (!alvo_na_lista) {
    const bool pede = TextoParaBool(
        TConsulta(FPrincipal.Dados().dbdados).Texto({"select PEDIR_SENHA from sistema", {}}));
    if (pede && VerificaAcesso(kAcessoAglutinar)) {
      permitido = true;
    } else {
      SolicitaAutorizacao(kAcessoAglutinar, true, FPrincipal.login);
      permitido = FPrincipal.login.Usuario_secundario_logado;
    }
  }
  if (alvo_na_lista || !permitido) {
    Bipe();
    Alerta(alvo_na_lista
               ? "Aglutinação não permitida com produto marcado para exclusão !"
               : "Usuário não autorizado a realizar a operação ou aglutinação não permitida !",
           0);
    return;
  }
  if (!tem_alvo || FLista.IsEmpty()) return;
  Bipe();
  if (!Alerta("A lista de produtos será aglutinada em um só cadastro ?!", 1)) return;
  TAlvo t;
  t.codigo = alvo;
  t.ref = Texto(FProd, "ref");
  t.barra = Texto(FProd, "barra");
  t.descricao = Texto(FProd, "descricao");
  t.un = Texto(FProd, "un");
  t.marca = Texto(FProd, "marca");
  t.linha = Texto(FProd, "linha");
  // The codes are copied out so that the work inside the transaction doesn't depend on the list's
  // cursor.
  std::vector<int> fontes;
  for (FLista.First(); !FLista.Eof(); FLista.Next())
    fontes.push_back(
        FLista.FieldByName("codigo").IsNull() ? 0 : FLista.FieldByName("codigo").AsInteger());
  Tdm& D = FPrincipal.Dados();
  EmTransacao(D.dbdados, [&] {
    TConsulta c(D.dbdados);
    double total = 0;
    for (const int s : fontes) {
      const TParametrosSQL st = {{"s", std::int64_t{s}}, {"t", std::int64_t{t.codigo}}};
      const TParametrosSQL so = {{"s", std::int64_t{s}}};
      // The stock now, sales since the list was made included.
      auto& q = c.Abrir({"select qtde from produtos where codigo=:s", so});
      if (!q.Eof() && !q.FieldByName("qtde").IsNull()) total += q.FieldByName("qtde").AsFloat();
      q.Close();
      // These rows describe the source itself and are dropped, not moved. They go before the
      // updates below, so the source's own prod1 and prod2 rows are not redirected to the target.
      for (const char* sql :
           {"delete from prod1 where codigo=:s", "delete from prod2 where codigo=:s",
            "delete from prod3 where codigo_produto=:s", "delete from prod5 where codigo=:s",
            "delete from prod6 where codigo=:s", "delete from prod9 where codigo=:s"})
        c.Executar({sql, so});
      // Here the rows stay and only the code in them changes from source to target.
      for (const char* sql :
           {"update prod4 set codigo=:t where codigo=:s",
            "update prod7 set codigo=:t where codigo=:s",
            "update cupom1 set codigo=:t where codigo=:s",
            "update cupom4 set codigo=:t where codigo=:s",
            "update cupom4 set codigo_da_composicao=:t where codigo_da_composicao=:s",
            "update manufatura set codigo=:t where codigo=:s",
            "update manufatura1 set codigo=:t where codigo=:s",
            "update nfce1 set codigo=:t where codigo=:s",
            "update nfe1 set codigo=:t where codigo=:s",
            "update compra1 set codigo=:t where codigo=:s",
            "update prod1 set codigo_da_composicao=:t where codigo_da_composicao=:s",
            "update prod2 set codigo_da_composicao=:t where codigo_da_composicao=:s"})
        c.Executar({sql, st});
      // Starts from the two codes and adds the target's texts, for tables that keep a copy of them
      // beside the code.
      TParametrosSQL id = st;
      for (const auto& [nome, valor] : {std::pair{"ref", t.ref}, std::pair{"barra", t.barra},
                                        std::pair{"descricao", t.descricao}, std::pair{"un", t.un},
                                        std::pair{"marca", t.marca}, std::pair{"linha", t.linha}})
        id.push_back({nome, valor});
      // The list also carries linha, which this statement has no marker for, so it goes through
      // SoMarcados. The update of pre1 marks every value and goes without it.
      c.Executar(
          SoMarcados({"update inventario set "
                      "codigo=:t,ref=:ref,barra=:barra,descricao=:descricao,un=:un,marca=:marca "
                      "where codigo=:s",
                      id}));
      c.Executar(
          {"update pre1 set "
           "codigo=:t,ref=:ref,barra=:barra,descricao=:descricao,un=:un,grupo=:linha,"
           "marca=:marca where codigo=:s",
           id});
      c.Executar(SoMarcados({"update transf1 set codigo=:t,barra=:barra where codigo=:s", id}));
      // Comes last for this source, once its references have been moved or removed.
      c.Executar({"delete from produtos where codigo=:s", so});
    }
    // In SQL, NULL plus a number is NULL, so an empty stock becomes 0 first. With an empty target
    // and sources holding 3 and 5, the result is 8.
    c.Executar({"update produtos set qtde=0 where codigo=:t and qtde is null",
                {{"t", std::int64_t{t.codigo}}}});
    c.Executar({"update produtos set qtde=qtde+:total where codigo=:t",
                {{"total", total}, {"t", std::int64_t{t.codigo}}}});
  });
  while (!FLista.IsEmpty()) {
    FLista.First();
    FLista.Delete();
  }
  // Reopening drops the merged rows from view and shows the new stock; the position is then found
  // again by code.
  FProd.Close();
  FProd.Open();
  FProd.Locate("codigo", platform::TVariant(t.codigo), 0);
}

}  // namespace app
