// "Complementos": the add-ons a sold item can carry.
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/forms/keys.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"

namespace app {

TAbaComplementos::TAbaComplementos(Tfrmconfigdados& Tela)
    : TAbaCadastro(Tela, "Complementos",
                   {.Paginas = "pgccomplemento",
                    .Lista = "Relação de Complementos",
                    .Edicao = "Edição de complementos",
                    .Grade = "DBGridcomplementos",
                    .Colunas = {"Atalho", "Descrição", "Valor R$"},
                    .Novo = "btnovocomplemento",
                    .Altera = "btalteracomplemento",
                    .Apaga = "btapagacomplemento",
                    .Sair = "btsaicomplemento",
                    .Salva = "btsalvacomplemento",
                    .Cancela = "btcancelacomplemento"}) {
  TCampoConfig paginas{
      .Controle = "pgccomplemento", .Rotulo = "", .Tipo = TTipoControle::PageControl};
  paginas.Familia = TFamilia::Nenhuma;
  TCampoConfig grade{.Controle = "DBGridcomplementos", .Rotulo = "", .Tipo = TTipoControle::Grid};
  grade.Familia = TFamilia::Nenhuma;
  Campos = {
      paginas,
      grade,
      Botao("btnovocomplemento", "INS - Novo"),
      Botao("btalteracomplemento", "ENTER - Alterar"),
      Botao("btapagacomplemento", "DEL - Apagar"),
      Botao("btsaicomplemento", "ESC - Cancelar"),
      Texto("edtatalhocomplemento", "Atalho", cfgS, "", 3, TFiltro::TextoSQL, true),
      Texto("edtdescricaocomplemento", "Descrição", cfgS, "", 30, TFiltro::TextoSQL, true),
      Texto("edtvalorcomplemento", "Valor R$", cfgS, "", 0, TFiltro::Decimal),
      Botao("btsalvacomplemento", "&Salvar"),
      Botao("btcancelacomplemento", "ESC - Cancelar"),
  };
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

void TAbaComplementos::Ligar() {
  TAbaCadastro::Ligar();
  TeclasDoEditor({"edtatalhocomplemento", "edtdescricaocomplemento", "edtvalorcomplemento"},
                 "edtvalorcomplemento");
  for (const char* campo :
       {"edtatalhocomplemento", "edtdescricaocomplemento", "edtvalorcomplemento"})
    C(campo).OnExit = [this] {
      C("edtvalorcomplemento").Text = TextoValorEditado(T("edtvalorcomplemento"));
    };
}

TComandoSQL TAbaComplementos::ConsultaLista() const {
  return {"select codigo,atalho,descricao,valor from complementos order by codigo", {}};
}

void TAbaComplementos::Editar(std::optional<std::int64_t> Chave) {
  C("edtatalhocomplemento").Text.clear();
  C("edtdescricaocomplemento").Text.clear();
  C("edtvalorcomplemento").Text = "0,00";
  if (Chave) {
    TConsulta c(Tela.Dados().dbdados);
    auto& q = c.Abrir({"select atalho,descricao,valor from complementos where codigo=:codigo",
                       {{"codigo", *Chave}}});
    if (!q.Eof()) {
      C("edtatalhocomplemento").Text = q.FieldByName("atalho").AsString();
      C("edtdescricaocomplemento").Text = q.FieldByName("descricao").AsString();
      C("edtvalorcomplemento").Text = ValorDaLista(q.FieldByName("valor").AsFloat());
    }
    q.Close();
  }
  Foco(PrimeiroCampo());
}

std::optional<std::int64_t> TAbaComplementos::Gravar(std::optional<std::int64_t> Chave) {
  if (T("edtdescricaocomplemento").empty())
    return Recusa("Falta informação para salvar o dados !!");
  const TParametrosSQL valores = {{"atalho", T("edtatalhocomplemento")},
                                  {"descricao", T("edtdescricaocomplemento")},
                                  {"valor", TextoParaValor(T("edtvalorcomplemento"))}};
  std::int64_t chave = Chave.value_or(0);
  EmTransacao(Tela.Dados().dbdados, [&] {
    TConsulta c(Tela.Dados().dbdados);
    if (Chave) {
      TParametrosSQL p = valores;
      p.push_back({"codigo", *Chave});
      c.Executar(
          {"update complementos set atalho=:atalho,descricao=:descricao,valor=:valor "
           "where codigo=:codigo",
           p});
    } else {
      c.Executar(
          {"insert into complementos(atalho,descricao,valor) "
           "values(:atalho,:descricao,:valor)",
           valores});
      chave = UltimaChave(Tela.Dados().dbdados, "complementos", "codigo");
    }
  });
  return chave;
}

void TAbaComplementos::ApagarLinha(std::int64_t Chave) {
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"delete from complementos where codigo=:codigo", {{"codigo", Chave}}});
}

}  // namespace app
