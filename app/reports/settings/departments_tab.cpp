// "Departamentos": one-letter quick keys, each selling one product.
#include "app/core/data/data_module.h"
#include "app/core/forms/keys.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

bool LetraDeAtalho(TCaractere Key) {
  return (Key >= U'A' && Key <= U'Z') || (Key >= U'a' && Key <= U'z');
}

}  // namespace

TAbaDepartamentos::TAbaDepartamentos(Tfrmconfigdados& Tela)
    : TAbaCadastro(Tela, "Departamentos",
                   {.Paginas = "pgcdep",
                    .Lista = "Departamentos",
                    .Edicao = "Edição de departamento",
                    .Grade = "DBGriddep",
                    .Colunas = {"Atalho", "Código", "Referência", "Descrição do produto", "UN",
                                "Cod.Barras", "Valor R$"},
                    .Novo = "btnovodep",
                    .Altera = "btalteradep",
                    .Apaga = "btapagadep",
                    .Sair = "btvoltadep",
                    .SairRotulo = "ESC - Voltar",
                    .Salva = "btsalvadep",
                    .Cancela = "btcanceladep",
                    .SalvaRotulo = "&Salvar configuração"}) {
  TCampoConfig paginas{.Controle = "pgcdep", .Rotulo = "", .Tipo = TTipoControle::PageControl};
  TCampoConfig grade{.Controle = "DBGriddep", .Rotulo = "", .Tipo = TTipoControle::Grid};
  Campos = {
      paginas,
      grade,
      Botao("btnovodep", "INS - Novo"),
      Botao("btalteradep", "ENTER - Alterar"),
      Botao("btapagadep", "DEL - Apagar"),
      Botao("btvoltadep", "ESC - Voltar"),
      Texto("edtnumerodep", "Nro.", cfgS, "", 0),
      Texto("edtatalhodep", "Atalho", cfgS, "", 1, TFiltro::Nenhum, true),
      Texto("edtcodigodep", "Produto", cfgS, "", 0, TFiltro::Inteiro),
      Botao("btbuscaproddep", "..."),
      Texto("edtrefdep", "Referência", cfgS, "", 0),
      Texto("edtdescdep", "Descrição do produto", cfgS, "", 0),
      Texto("edtundep", "UN", cfgS, "", 0),
      Texto("edtvalordep", "Valor R$", cfgS, "", 0),
      Botao("btsalvadep", "&Salvar configuração"),
      Botao("btcanceladep", "ESC - Cancelar"),
  };
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

void TAbaDepartamentos::Ligar() {
  TAbaCadastro::Ligar();
  for (const char* somente_leitura :
       {"edtnumerodep", "edtrefdep", "edtdescdep", "edtundep", "edtvalordep"})
    C(somente_leitura).Enabled = false;
  C("edtatalhodep").OnKeyPress = [this](TCaractere& Key) {
    if (Key == U'\b') return;
    if (!LetraDeAtalho(Key) || !T("edtatalhodep").empty()) {
      Key = 0;
      return;
    }
    if (Key >= U'a') Key = Key - U'a' + U'A';
  };
  C("edtatalhodep").OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return) {
      Key = 0;
      Foco("edtcodigodep");
    } else if (Key == vk::Escape) {
      Key = 0;
      Tela.Close(mrCancel);
    }
  };
  C("edtcodigodep").OnKeyDown = [this](int& Key, TShiftState) {
    if (Key == vk::Return) {
      Key = 0;
      edtcodigodepEnter();
    } else if (Key == vk::Escape) {
      Key = 0;
      Tela.Close(mrCancel);
    }
  };
  C("btbuscaproddep").OnClick = [this] { btbuscaproddepClick(); };
}

TComandoSQL TAbaDepartamentos::ConsultaLista() const {
  return {
      "select d.numero,d.atalho,d.codigo,p.ref,p.descricao,p.un,p.barra,p.venda "
      "from dep d left join produtos p on p.codigo=d.codigo order by d.numero",
      {}};
}

void TAbaDepartamentos::Editar(std::optional<std::int64_t> Chave) {
  for (const char* campo :
       {"edtnumerodep", "edtatalhodep", "edtcodigodep", "edtrefdep", "edtdescdep", "edtundep"})
    C(campo).Text.clear();
  C("edtvalordep").Text = "0,00";
  const int linha = C(K.Grade).Row;
  if (Chave && linha >= 0) {
    const auto& r = C(K.Grade).Rows[static_cast<std::size_t>(linha)];
    C("edtnumerodep").Text = std::to_string(*Chave);
    C("edtatalhodep").Text = r[0];
    C("edtcodigodep").Text = r[1];
    C("edtrefdep").Text = r[2];
    C("edtdescdep").Text = r[3];
    C("edtundep").Text = r[4];
    C("edtvalordep").Text = r[6].empty() ? "0,00" : r[6];
  }
  Foco(PrimeiroCampo());
}

void TAbaDepartamentos::MostraProdutoEscolhido() {
  rovida::TROVIDATable* produtos = Tela.Dados().Table("tblprod");
  C("edtcodigodep").Text = produtos->FieldByName("codigo").AsString();
  C("edtrefdep").Text = produtos->FieldByName("ref").AsString();
  C("edtdescdep").Text = produtos->FieldByName("descricao").AsString();
  C("edtundep").Text = produtos->FieldByName("un").AsString();
  C("edtvalordep").Text = ValorDaLista(produtos->FieldByName("venda").AsFloat());
  // A chosen product stores the department at once.
  SalvarComErro();
}

void TAbaDepartamentos::edtcodigodepEnter() {
  if (T("edtcodigodep").empty()) return btbuscaproddepClick();
  rovida::TROVIDATable* produtos = Tela.Dados().Table("tblprod");
  if (produtos == nullptr || !TBuscasProduto(Tela.Dados()).LocalizaProduto(T("edtcodigodep")))
    return;
  MostraProdutoEscolhido();
}

void TAbaDepartamentos::btbuscaproddepClick() {
  rovida::TROVIDATable* produtos = Tela.Dados().Table("tblprod");
  if (produtos == nullptr) return;
  TPickerProdutos picker(Tela.Dados(), "ativo<>true");
  if (!picker.Executar()) return;
  if (!produtos->Active() || produtos->Eof() || produtos->FieldByName("codigo").IsNull()) return;
  MostraProdutoEscolhido();
}

std::optional<std::int64_t> TAbaDepartamentos::Gravar(std::optional<std::int64_t> Chave) {
  const std::string atalho = T("edtatalhodep");
  if (atalho.empty() || T("edtcodigodep").empty())
    return Recusa("Falta dados para salvar o departamento !!");
  const long long codigo = Inteiro("edtcodigodep", "Produto");
  TComandoSQL busca{"select numero from dep where atalho=:atalho", {{"atalho", atalho}}};
  if (Chave) {
    busca.sql += " and numero<>:numero";
    busca.parametros.push_back({"numero", *Chave});
  }
  const bool repetido = TConsulta(Tela.Dados().dbdados).Existe(busca);
  if (repetido) {
    Recusa("O atalho já existe. Não é possível duplicar atalho !");
    Foco("edtatalhodep");
    return std::nullopt;
  }
  std::int64_t chave = Chave.value_or(0);
  EmTransacao(Tela.Dados().dbdados, [&] {
    TConsulta s(Tela.Dados().dbdados);
    if (Chave) {
      s.Executar({"update dep set codigo=:codigo,atalho=:atalho where numero=:numero",
                  {{"codigo", std::int64_t{codigo}}, {"atalho", atalho}, {"numero", *Chave}}});
    } else {
      s.Executar({"insert into dep(atalho,codigo) values(:atalho,:codigo)",
                  {{"atalho", atalho}, {"codigo", std::int64_t{codigo}}}});
      chave = UltimaChave(Tela.Dados().dbdados, "dep", "numero");
    }
  });
  return chave;
}

void TAbaDepartamentos::ApagarLinha(std::int64_t Chave) {
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"delete from dep where numero=:numero", {{"numero", Chave}}});
}

}  // namespace app
