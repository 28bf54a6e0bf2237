#include "app/reports/settings/settings_tab.h"

#include "app/core/base/number_formats.h"
#include "app/core/forms/form.h"
#include "app/reports/settings/settings_screen.h"

namespace app {

namespace {

bool Escolhido(const std::vector<std::string>& Controles, const std::string& Nome) {
  if (Controles.empty()) return true;
  for (const auto& c : Controles)
    if (c == Nome) return true;
  return false;
}

// A stored list position: the number of "0" followed by the text; the
// first entry for an empty or unreadable one.
int PosicaoArmazenada(const std::string& Texto) {
  if (Texto.empty()) return 0;
  try {
    std::size_t usado = 0;
    const int n = std::stoi(Texto, &usado);
    return usado == Texto.size() ? n : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

TAbaConfig::TAbaConfig(Tfrmconfigdados& Tela, std::string Caption, std::string Pagina)
    : Caption(std::move(Caption)), Pagina(std::move(Pagina)), Tela(Tela), Armazem(Tela.Armazem()) {}

const TCampoConfig* TAbaConfig::Campo(const std::string& Controle) const {
  for (const auto& c : Campos)
    if (c.Controle == Controle) return &c;
  return nullptr;
}

TControle& TAbaConfig::C(const std::string& Nome) { return Tela[Nome]; }
std::string TAbaConfig::T(const std::string& Nome) { return Tela[Nome].Text; }
bool TAbaConfig::Marcado(const std::string& Nome) { return Tela[Nome].Checked; }
int TAbaConfig::Posicao(const std::string& Nome) { return Tela[Nome].ItemIndex; }

void TAbaConfig::Seleciona(const std::string& Nome, int Posicao) {
  TControle& c = Tela[Nome];
  if (Posicao >= 0 && Posicao < static_cast<int>(c.Items.size())) {
    c.ItemIndex = Posicao;
    c.Text = c.Items[static_cast<std::size_t>(Posicao)];
  } else {
    c.ItemIndex = -1;
    if (c.Tipo != TTipoControle::ComboBox) c.Text.clear();
  }
}

void TAbaConfig::ForaDaFamiliaGeral() {
  for (auto& c : Campos)
    if (c.Familia == TFamilia::Geral) c.Familia = TFamilia::Identidade;
}

void TAbaConfig::Foco(const std::string& Nome) { Tela.SetFocus(Nome); }

void TAbaConfig::CarregarCampos(const std::vector<std::string>& Controles) {
  for (const TTabelaConfig tabela :
       {TTabelaConfig::Sistema, TTabelaConfig::Confignf, TTabelaConfig::Path}) {
    std::vector<std::string> colunas;
    for (const auto& c : Campos)
      if (c.Tabela == tabela && !c.Coluna.empty() && c.Valor != TTipoValor::Nenhum &&
          Escolhido(Controles, c.Controle))
        colunas.push_back(c.Coluna);
    if (colunas.empty()) continue;
    const TLinhaConfig linha = Armazem.Ler(tabela, colunas);
    for (const auto& c : Campos) {
      if (c.Tabela != tabela || c.Coluna.empty() || c.Valor == TTipoValor::Nenhum ||
          !Escolhido(Controles, c.Controle))
        continue;
      const std::string& valor = linha.at(c.Coluna);
      TControle& controle = Tela[c.Controle];
      switch (c.Valor) {
        case TTipoValor::Segredo:
          FSegredos[c.Controle] = valor;
          controle.Text = valor.empty() ? std::string() : kSegredoGuardado;
          break;
        case TTipoValor::Logico: controle.Checked = TextoParaBool(valor); break;
        case TTipoValor::Posicao:
        case TTipoValor::PosicaoTexto: Seleciona(c.Controle, PosicaoArmazenada(valor)); break;
        default: controle.Text = valor; break;
      }
    }
  }
}

std::string TAbaConfig::SegredoDigitado(const TCampoConfig& Campo) {
  const std::string& texto = Tela[Campo.Controle].Text;
  const auto guardado = FSegredos.find(Campo.Controle);
  if (texto == kSegredoGuardado && guardado != FSegredos.end()) return guardado->second;
  return texto;
}

void TAbaConfig::ColetarCampos(TGravacaoConfig& Gravacao,
                               const std::vector<std::string>& Controles) {
  for (const auto& c : Campos) {
    if (c.Coluna.empty() || c.Valor == TTipoValor::Nenhum || !Escolhido(Controles, c.Controle))
      continue;
    TControle& controle = Tela[c.Controle];
    switch (c.Valor) {
      case TTipoValor::Nenhum: break;
      case TTipoValor::Texto: Gravacao.Definir(c.Tabela, c.Coluna, controle.Text); break;
      case TTipoValor::Segredo: Gravacao.Definir(c.Tabela, c.Coluna, SegredoDigitado(c)); break;
      case TTipoValor::Inteiro:
        Gravacao.Definir(c.Tabela, c.Coluna, std::int64_t{InteiroDoTexto(controle.Text)});
        break;
      case TTipoValor::InteiroOuNulo:
        if (controle.Text.empty())
          Gravacao.Definir(c.Tabela, c.Coluna, TNuloSQL{platform::TFieldType::ftInteger});
        else
          Gravacao.Definir(c.Tabela, c.Coluna, std::int64_t{InteiroDoTexto(controle.Text)});
        break;
      case TTipoValor::Decimal:
        Gravacao.Definir(c.Tabela, c.Coluna, TextoParaValor(controle.Text));
        break;
      case TTipoValor::Logico: Gravacao.Definir(c.Tabela, c.Coluna, controle.Checked); break;
      case TTipoValor::Posicao:
        Gravacao.Definir(c.Tabela, c.Coluna, std::int64_t{controle.ItemIndex});
        break;
      case TTipoValor::PosicaoTexto:
        Gravacao.Definir(c.Tabela, c.Coluna, std::to_string(controle.ItemIndex));
        break;
      case TTipoValor::InteiroOuZero: {
        long long n = 0;
        try {
          n = InteiroDoTexto(controle.Text);
        } catch (const std::exception&) {
          n = 0;
        }
        Gravacao.Definir(c.Tabela, c.Coluna, std::int64_t{n});
        break;
      }
    }
  }
}

}  // namespace app
