#include "app/core/lookups/module_parts.h"
#include "app/core/pickers/table_picker.h"

#include <cctype>
#include <filesystem>

#include "app/core/base/app_errors.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/filter_text.h"

namespace app {

namespace {

double ValorComDescontoDaForma(rovida::TROVIDATable& formas, double original) {
  auto* percentual = formas.FindField("percentual_desconto_forma");
  const double p = percentual == nullptr || percentual->IsNull() ? 0 : percentual->AsFloat();
  return original - original * p / 100;
}

std::string Maiuscula(char c) { return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))); }

}  // namespace

TPickerTabela::TPickerTabela(rovida::TROVIDATable& tabela, TDefinicaoPicker definicao, std::string filtro)
    : tabela_(tabela), definicao_(std::move(definicao)), filtro_(std::move(filtro)) {}

void TPickerTabela::Refiltra(const std::string& filtro) { ReabreComFiltro(tabela_, filtro); }

void TPickerTabela::Ativar() { Refiltra(filtro_); }

void TPickerTabela::Cancelar() {
  tabela_.Close();
  tabela_.SetFilterText(definicao_.filtro_cancelar);
  tabela_.SetFiltered(true);
  tabela_.Open();
}

std::vector<std::vector<std::string>> TPickerTabela::Linhas(std::vector<bool>* cinzas) const {
  std::vector<std::vector<std::string>> linhas;
  if (cinzas != nullptr) cinzas->clear();
  if (!tabela_.Active()) return linhas;
  const int atual = LinhaAtual();
  for (tabela_.First(); !tabela_.Eof(); tabela_.Next()) {
    std::vector<std::string> linha;
    for (const auto& c : definicao_.colunas) {
      auto* f = c.calcular ? nullptr : tabela_.FindField(c.campo);
      if (c.calcular) {
        linha.push_back(c.calcular(tabela_));
      } else if (f == nullptr || f->IsNull()) {
        linha.emplace_back();
      } else if (f->DataType() == platform::TFieldType::ftFloat || f->DataType() == platform::TFieldType::ftCurrency) {
        linha.push_back(FormataNumeroBR(f->AsFloat(), 2));
      } else {
        linha.push_back(f->AsString());
      }
    }
    linhas.push_back(std::move(linha));
    if (cinzas != nullptr) cinzas->push_back(LinhaCinza());
  }
  const_cast<TPickerTabela*>(this)->IrPara(atual);
  return linhas;
}

int TPickerTabela::LinhaAtual() const {
  if (!tabela_.Active() || tabela_.IsEmpty()) return -1;
  return tabela_.RecNo() - 1;
}

void TPickerTabela::IrPara(int linha) {
  if (!tabela_.Active() || tabela_.IsEmpty() || linha < 0) return;
  tabela_.First();
  tabela_.MoveBy(linha);
}

bool TPickerTabela::Executar() {
  Ativar();
  TDialogRequest pedido;
  pedido.Form = definicao_.form;
  pedido.Texts = {definicao_.titulo};
  pedido.Model = this;
  const auto resposta = Dialogs().Show(pedido);
  if (!resposta.Confirmed) {
    Cancelar();
    Fechar();
    return false;
  }
  if (resposta.Index >= 0) IrPara(resposta.Index);
  Confirmar();
  Fechar();
  return true;
}

// Products.

TPickerProdutos::TPickerProdutos(Tdm& dm, std::string filtroprod, bool filtrado)
    : TPickerTabela(Componente(dm, "tblprod"),
                    {"Tfrmbuscaprod",
                     "Pesquisa de produtos",
                     {{"Qtde", "qtde", true}, {"Referência", "ref"}, {"Descrição", "descricao"}, {"Preço", "venda", true},
                      {"Marca", "marca"}, {"Cód.Barras", "barra"}, {"NCM", "ncm"}, {"CEST", "CEST"}, {"Grupo", "linha"}},
                     "apagado<>true and codigo=-999999"}),
      filtroprod_(std::move(filtroprod)),
      filtrado_(filtrado) {}

namespace {

const char* const kIndices[] = {"descricao", "ref", "linha"};
const char* const kColunasBusca[] = {"descricao", "ref", "marca"};

}  // namespace

std::string TPickerProdutos::ArquivoGradeLeitura() const {
  return (std::filesystem::path(pasta_grade) / kGradeLeitura).string();
}

std::string TPickerProdutos::ArquivoGradeGravacao() const {
  return (std::filesystem::path(pasta_grade) / kGradeGravacao).string();
}

void TPickerProdutos::Ativar() {
  if (!aberto_) {
    aberto_ = true;
    balanca_estava_ativa_ = balanca != nullptr && balanca->Ativa();
    if (balanca_estava_ativa_) balanca->Liga(false);
  }
  tabela_.Close();
  tabela_.SetIndexName(kIndices[ordem_]);
  if (!filtrado_) {
    tabela_.SetFilterText(filtroprod_.empty() ? "apagado<>true" : "apagado<>true and " + filtroprod_);
    tabela_.SetFiltered(true);
  }
  tabela_.Open();
}

void TPickerProdutos::Fechar() {
  if (aberto_ && balanca_estava_ativa_ && balanca != nullptr) balanca->Liga(true);
  aberto_ = false;
  balanca_estava_ativa_ = false;
  LiberaMemoria();
}

bool TPickerProdutos::LinhaCinza() const {
  auto* ativo = tabela_.FindField("ativo");
  return ativo != nullptr && !ativo->IsNull() && ativo->AsBoolean();
}

void TPickerProdutos::MudaOrdem(int ordem) {
  if (ordem < 0 || ordem > 2) return;
  ordem_ = ordem;
  tabela_.SetIndexName(kIndices[ordem_]);
}

void TPickerProdutos::Digita(char tecla) {
  if (tecla == '"') return;
  DefineBusca(busca_ + Maiuscula(tecla));
}

void TPickerProdutos::Apaga() {
  if (!busca_.empty()) DefineBusca(busca_.substr(0, busca_.size() - 1));
}

void TPickerProdutos::Limpa() { DefineBusca(""); }

void TPickerProdutos::DefineBusca(const std::string& texto) {
  busca_ = texto;
  if (busca_.empty()) {
    Refiltra(filtroprod_.empty() ? "apagado<>true" : filtroprod_ + " and apagado<>true");
    return;
  }
  if (tabela_.Locate(kColunasBusca[ordem_], platform::TVariant(busca_), platform::loPartialKey)) return;
  const std::string p = LiteralFiltro(PadraoBusca(busca_));
  if (filtroprod_.empty())
    Refiltra("apagado<>true and((TEXTSEARCH (" + p + " in descricao)) or (TEXTSEARCH (" + p +
             " in ref)) or (TEXTSEARCH (" + p + " in barra)))");
  else
    Refiltra(filtroprod_ + " and ((TEXTSEARCH (" + p + " in descricao)) or (TEXTSEARCH (" + p +
             " in ref)) or (TEXTSEARCH (" + p + " in barra))) and apagado<>true");
}

// CFOP.

TPickerCFOP::TPickerCFOP(Tdm& dm, std::string filtro_origem)
    : TPickerTabela(Componente(dm, "tblcfop"),
                    {"Tfrmbuscacfop", "Cadastro de CFOP", {{"CFOP", "codigo"}, {"Descrição", "descricao"}}, "codigo='*****'"},
                    std::move(filtro_origem)) {}

void TPickerCFOP::Digita(char tecla) {
  // Blank to "z" only.
  if (tecla < ' ' || tecla > 'z') return;
  DefineBusca(busca_ + Maiuscula(tecla));
}

void TPickerCFOP::Apaga() {
  if (!busca_.empty()) DefineBusca(busca_.substr(0, busca_.size() - 1));
}

void TPickerCFOP::DefineBusca(const std::string& texto) {
  busca_ = texto;
  if (busca_.empty()) {
    Refiltra(filtro_);
    return;
  }
  if (tabela_.Locate("descricao", platform::TVariant(busca_), platform::loPartialKey)) return;
  const std::string p = LiteralFiltro(PadraoBusca(busca_));
  if (!filtro_.empty())
    Refiltra(filtro_ + " and ((TEXTSEARCH (" + p + " in descricao)) or (TEXTSEARCH (" + p + " in codigo)))");
  else
    Refiltra("(TEXTSEARCH (" + p + " in descricao)) or (TEXTSEARCH (" + p + " in codigo))");
}

// Payment forms.

TPickerFormas::TPickerFormas(Tdm& dm, std::string filtro, double valororiginal)
    : TPickerTabela(Componente(dm, "tblforma"),
                    {"Tfrmbuscaformacomdesconto",
                     "Formas de Pagamento",
                     {{"Atalho", "atalho"},
                      {"Descrição", "descricao"},
                      {"Ação", "tipo_operacao"},
                      {"Valor c/ Desconto",
                       [valororiginal](rovida::TROVIDATable& formas) {
                         return FormataNumeroBR(ValorComDescontoDaForma(formas, valororiginal), 2);
                       },
                       true}},
                     "codigo=-999"},
                    std::move(filtro)),
      valororiginal_(valororiginal) {}

double TPickerFormas::ValorComDesconto() const {
  if (!tabela_.Active() || tabela_.IsEmpty()) return valororiginal_;
  return ValorComDescontoDaForma(tabela_, valororiginal_);
}

void TPickerFormas::Fechar() { LiberaMemoria(); }

bool TPickerFormas::Atalho(char tecla) {
  const int atual = LinhaAtual();
  if (tabela_.Locate("atalho", platform::TVariant(Maiuscula(tecla)), 0)) return true;
  IrPara(atual);
  Bipe();
  Alerta("Sem associação para este atalho !", 0);
  return false;
}

TPickerTabela PickerFuncionarios(Tdm& dm) {
  return TPickerTabela(Componente(dm, "tblusuarios"),
                       {"Tfrmbuscafunc",
                        "Consulta em cadastro de operadores / Condutores",
                        {{"Código", "codigo"}, {"Nome", "nome"}},
                        "codigo<0"});
}

TPickerTabela PickerModelosImpressora(Tdm& dm) {
  return TPickerTabela(Componente(dm, "tbliescpos"),
                       {"Tfrmmodelos",
                        "Seleção de modelos de impressoras",
                        {{"Modelo", "descricao"}, {"Gaveta", "gaveta"}, {"Guilhotina", "guilhotina"}, {"Cód.Barras", "barras"}},
                        "codigo<0"});
}

TPickerTabela PickerImpressoras(Tdm& dm) {
  return TPickerTabela(Componente(dm, "tblimpressoras"),
                       {"Tfrmimpressoras", "Seleção de impressoras", {{"Código", "codigo"}, {"Descrição", "descricao"}}, "codigo<0"});
}

std::string Buscar_Funcionario(Tdm& dm) {
  auto picker = PickerFuncionarios(dm);
  picker.Executar();
  auto& usuarios = picker.Tabela();
  if (!usuarios.Active() || usuarios.IsEmpty()) return {};
  auto* codigo = usuarios.FindField("codigo");
  return codigo == nullptr || codigo->IsNull() ? std::string() : codigo->AsString();
}

}  // namespace app
