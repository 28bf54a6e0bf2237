/*
 * Gives the product screens their shared access to data and the helpers that build and show their
 * controls. TProdutos holds references to the main form and its data module, so both must outlive
 * it, and its tables are the module's own: a filter or position changed by one screen is seen by
 * the others. Writes go through Gravar in one transaction, while settings are read afresh on each
 * call. Exibir is the way a screen is prepared and then run.
 */
#include "app/products/product_context.h"

#include <cctype>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/forms/screens.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"

namespace app {

TProdutos::TProdutos(TPrincipal& principal, TServicosProdutos servicos)
    : principal(principal),
      dm(principal.Dados()),
      servicos(std::move(servicos)),
      buscas(principal.Dados(), [](rovida::TROVIDATable& tblcest) { EscolherCEST(tblcest); }) {}

void EscolherCEST(rovida::TROVIDATable& tblcest) {
  // The rows the NCM matched stay: the picker keeps the table's filter.
  TPickerTabela picker(tblcest,
                       {"Tfrmbuscacest",
                        "PESQUISA NA TABELA DE CEST",
                        {{"CEST", "CEST"}, {"NCM", "NCM"}, {"Descrição do ítem", "CONTEUDO"}},
                        // The filter's "*" is a wildcard: a code no row holds.
                        "CEST='X'"},
                       tblcest.Filter());
  picker.Executar();
}

rovida::TROVIDATable& TProdutos::tabela(const char* nome) { return Componente(dm, nome); }

void TProdutos::Gravar(const std::vector<TComandoSQL>& comandos) {
  // The statements run in the order given, on one query object, so a later one can build on rows
  // an earlier one wrote.
  EmTransacao(dm.dbdados, [&] {
    TConsulta c(dm.dbdados);
    for (const auto& comando : comandos) c.Executar(SoMarcados(comando));
  });
}

std::string TProdutos::Texto(const TComandoSQL& comando) {
  // Unlike in Gravar, the parameters are not reduced to those the statement names.
  return TConsulta(dm.dbdados).Texto(comando);
}

bool TProdutos::Existe(const TComandoSQL& comando) { return TConsulta(dm.dbdados).Existe(comando); }

bool TProdutos::FlagPath(const std::string& coluna) { return TextoParaBool(TextoPath(coluna)); }

std::string TProdutos::TextoPath(const std::string& coluna) {
  TConsulta local(dm.dblocal);
  // Selecting every column and looking the name up afterwards makes an unknown column yield ""
  // like a null or a missing row, instead of an SQL error. The text is copied out before the query
  // closes.
  auto& q = local.Abrir({"select * from path", {}});
  std::string valor;
  if (!q.Eof())
    if (auto* f = q.FindField(coluna); f != nullptr && !f->IsNull()) valor = f->AsString();
  q.Close();
  return valor;
}

std::string TProdutos::TextoConfignf(const std::string& coluna) {
  // The same reading as in TextoPath, but from the shared database instead of the local one.
  TConsulta banco(dm.dbdados);
  auto& q = banco.Abrir({"select * from confignf", {}});
  std::string valor;
  if (!q.Eof())
    if (auto* f = q.FindField(coluna); f != nullptr && !f->IsNull()) valor = f->AsString();
  q.Close();
  return valor;
}

std::optional<int> TProdutos::CodigoAtual() {
  auto& t = tblprod();
  // The order matters: the table must be open before its rows are asked about, and have a row
  // before the field is read.
  if (!t.Active() || t.IsEmpty() || t.FieldByName("codigo").IsNull()) return std::nullopt;
  return t.FieldByName("codigo").AsInteger();
}

bool TProdutos::ReabrirEm(int codigo) {
  auto& t = tblprod();
  t.Close();
  t.Open();
  // False also when the product exists but the filter kept on the table hides it, for example
  // after it was marked deleted.
  return t.Locate("codigo", platform::TVariant(codigo), 0);
}

bool TProdutos::VerificaAcesso(int codigo) { return principal.Acesso().VerificaAcesso(codigo); }

TComandoSQL SoMarcados(TComandoSQL comando) {
  // A marker counts only as a whole name: for "cod", the ":cod" in ":codigo" is passed over and
  // the search goes on. The comparison is case-sensitive, so ":Codigo" does not keep a value named
  // "codigo".
  const auto marcado = [&](const std::string& nome) {
    const std::string marca = ":" + nome;
    for (auto i = comando.sql.find(marca); i != std::string::npos;
         i = comando.sql.find(marca, i + 1)) {
      const auto fim = i + marca.size();
      // The end of the text is tested before the next character is read. The cast is needed
      // because isalnum is undefined for negative char values, such as bytes of accented letters.
      if (fim == comando.sql.size() ||
          !(std::isalnum(static_cast<unsigned char>(comando.sql[fim])) || comando.sql[fim] == '_'))
        return true;
    }
    return false;
  };
  std::erase_if(comando.parametros, [&](const TParametroSQL& p) { return !marcado(p.nome); });
  return comando;
}

std::string TextoCampo(platform::TDataSet& dados, const char* campo) {
  // FindField gives a null pointer for a column the dataset lacks, so a misspelt name reads as
  // empty rather than failing. The three readers below follow the same rule with 0 or false.
  auto* f = dados.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

double NumeroCampo(platform::TDataSet& dados, const char* campo) {
  auto* f = dados.FindField(campo);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

int InteiroCampo(platform::TDataSet& dados, const char* campo) {
  auto* f = dados.FindField(campo);
  return f == nullptr || f->IsNull() ? 0 : f->AsInteger();
}

bool FlagCampo(platform::TDataSet& dados, const char* campo) {
  auto* f = dados.FindField(campo);
  return f != nullptr && !f->IsNull() && f->AsBoolean();
}

std::string Aparar(const std::string& texto) {
  const auto inicio = texto.find_first_not_of(' ');
  if (inicio == std::string::npos) return {};
  return texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
}

std::string Dinheiro(double valor) { return Aparar(FormataValor(valor)); }

std::string Quantidade(double valor) { return Aparar(FormataQtdeVariant(valor)); }

TControle& TTelaProduto::Edit(const char* nome, const std::string& texto) {
  TControle& c = Adicionar(nome, TTipoControle::Edit);
  c.Text = texto;
  return c;
}

TControle& TTelaProduto::Botao(const char* nome, const std::string& caption) {
  TControle& c = Adicionar(nome, TTipoControle::Button);
  c.Text = caption;
  return c;
}

TControle& TTelaProduto::Rotulo(const char* nome, const std::string& texto) {
  TControle& c = Adicionar(nome, TTipoControle::Label);
  c.Text = texto;
  return c;
}

TControle& TTelaProduto::Marca(const char* nome, const std::string& caption) {
  TControle& c = Adicionar(nome, TTipoControle::CheckBox);
  c.Text = caption;
  return c;
}

TControle& TTelaProduto::Lista(const char* nome, const std::vector<std::string>& itens) {
  TControle& c = Adicionar(nome, TTipoControle::ComboBox);
  c.Items = itens;
  // Preselects the first entry, so a screen that needs another one must set ItemIndex after this
  // call.
  c.ItemIndex = 0;
  return c;
}

TControle& TTelaProduto::Grade(const char* nome, const std::vector<std::string>& colunas) {
  TControle& c = Adicionar(nome, TTipoControle::Grid);
  c.Columns = colunas;
  return c;
}

TModalResult Exibir(TTelaProduto& tela) {
  // Activation fills the screen before the modal call, whose result is returned once the screen is
  // closed.
  tela.Reabrir();
  tela.FormActivate();
  return MostrarModal(tela);
}

}  // namespace app
