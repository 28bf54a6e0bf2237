#include "app/reports/settings/register_tab.h"

#include <algorithm>
#include <cstdint>

#include "app/core/base/app_errors.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"

namespace app {

std::string ValorDaLista(double Valor) { return FormataNumeroBR(Valor, 2); }

std::string TextoValorEditado(const std::string& Texto) {
  const std::string valor = FormataTextoValor(Texto);
  const auto inicio = valor.find_first_not_of(' ');
  return inicio == std::string::npos ? std::string() : valor.substr(inicio);
}

TAbaCadastro::TAbaCadastro(Tfrmconfigdados& Tela, std::string Caption, TControlesCadastro Controles)
    : TAbaConfig(Tela, std::move(Caption), "pgctabelas"), K(std::move(Controles)) {}

void TAbaCadastro::Ligar() {
  TControle& paginas = C(K.Paginas);
  paginas.Items = {K.Lista, K.Edicao};
  paginas.ItemIndex = 0;
  paginas.OnChange = [this] {
    if (paginas_mudando) return;
    if (C(K.Paginas).ItemIndex == 1)
      Inclusao ? Novo() : Alterar();
    else
      VoltarLista();
  };
  TControle& grade = C(K.Grade);
  grade.Columns = K.Colunas;
  grade.OnEnter = [this] { Inclusao = false; };
  grade.OnClick = [this] { Alterar(); };  // the view's double click
  grade.OnKeyDown = [this](int& Key, TShiftState) {
    const int tecla = Key;
    if (tecla == vk::Return || tecla == vk::Escape || tecla == vk::Insert || tecla == vk::Delete)
      Key = 0;
    if (tecla == vk::Return) Alterar();
    if (tecla == vk::Escape) Tela.Close(mrCancel);
    if (tecla == vk::Insert) Novo();
    if (tecla == vk::Delete) Apagar();
  };
  C(K.Novo).OnClick = [this] { Novo(); };
  C(K.Altera).OnClick = [this] { Alterar(); };
  C(K.Apaga).OnClick = [this] {
    try {
      Apagar();
    } catch (const std::exception& e) {
      Tela.ErroDeGravacao(e);
    }
  };
  if (!K.Sair.empty()) C(K.Sair).OnClick = [this] { Tela.Close(mrCancel); };
  if (!K.Cancela.empty()) C(K.Cancela).OnClick = [this] { VoltarLista(); };
  BotaoSalvar = K.Salva;
}

void TAbaCadastro::Carregar() {
  Listar();
  VoltarLista();
}

void TAbaCadastro::MostraPagina(int Indice) {
  paginas_mudando = true;
  C(K.Paginas).ItemIndex = Indice;
  paginas_mudando = false;
  Tela.Mudou();
}

void TAbaCadastro::VoltarLista() {
  Inclusao = false;
  MostraPagina(0);
  Tela.SetFocus(C(K.Grade));
}

void TAbaCadastro::Novo() {
  Inclusao = true;
  FEditada.reset();
  MostraPagina(1);
  Editar(std::nullopt);
  Tela.Mudou();
}

void TAbaCadastro::Alterar() {
  Inclusao = false;
  const auto chave = ChaveAtual();
  // A list without rows has nothing to alter: the editor stays closed.
  if (!chave) return;
  FEditada = chave;
  MostraPagina(1);
  Editar(chave);
  Tela.Mudou();
}

void TAbaCadastro::Apagar() {
  const auto chave = ChaveAtual();
  if (!chave) {
    const std::string mensagem = SemLinhaParaApagar();
    if (!mensagem.empty()) {
      Bipe();
      Alerta(mensagem, 0);
    }
    return;
  }
  Bipe();
  if (!Alerta(PerguntaApagar(), 1)) return;
  const int linha = C(K.Grade).Row;
  ApagarLinha(*chave);
  Listar(std::nullopt, linha);
  Tela.Mudou();
}

void TAbaCadastro::Salvar() {
  const auto chave = Gravar(Inclusao ? std::nullopt : FEditada);
  if (!chave) return;
  DepoisDeGravar(*chave);
}

void TAbaCadastro::DepoisDeGravar(std::int64_t Chave) {
  Listar(Chave);
  VoltarLista();
}

void TAbaCadastro::SalvarComErro() {
  try {
    Salvar();
  } catch (const std::exception& e) {
    Tela.ErroDeGravacao(e);
  }
}

void TAbaCadastro::TeclasDoEditor(const std::vector<std::string>& Campos,
                                  const std::string& SalvaNoEnter, bool EscFecha) {
  for (std::size_t i = 0; i < Campos.size(); ++i) {
    const std::string proximo = Campos[(i + 1) % Campos.size()];
    const std::string anterior = Campos[(i + Campos.size() - 1) % Campos.size()];
    const bool salva = Campos[i] == SalvaNoEnter;
    TControle& c = C(Campos[i]);
    c.OnKeyDown = [this, proximo, anterior, salva, EscFecha](int& Key, TShiftState) {
      const int tecla = Key;
      if (tecla != vk::Return && tecla != vk::Down && tecla != vk::Up && tecla != vk::Escape)
        return;
      Key = 0;
      if (tecla == vk::Return && salva)
        SalvarComErro();
      else if (tecla == vk::Return || tecla == vk::Down)
        Tela.SetFocus(proximo);
      else if (tecla == vk::Up)
        Tela.SetFocus(anterior);
      else if (EscFecha)
        Tela.Close(mrCancel);
      else
        VoltarLista();
    };
    auto filtro = std::move(c.OnKeyPress);
    c.OnKeyPress = [filtro](TCaractere& Key) {
      if (Key == U'\r' || Key == U'\x1b') {
        Key = 0;
        return;
      }
      if (filtro) filtro(Key);
    };
  }
}

std::optional<std::int64_t> TAbaCadastro::ChaveAtual() const {
  const int linha = Tela[K.Grade].Row;
  if (linha < 0 || linha >= static_cast<int>(FChaves.size())) return std::nullopt;
  return FChaves[static_cast<std::size_t>(linha)];
}

std::vector<std::string> TAbaCadastro::LinhaDaLista(rovida::TROVIDAQuery& Q) const {
  std::vector<std::string> linha;
  for (int i = 1; i < Q.FieldCount(); ++i) {
    const platform::TField& campo = Q.Fields(i);
    if (campo.IsNull())
      linha.emplace_back();
    else if (campo.DataType() == platform::TFieldType::ftFloat)
      linha.push_back(ValorDaLista(campo.AsFloat()));
    else if (campo.DataType() == platform::TFieldType::ftBoolean)
      linha.emplace_back(campo.AsBoolean() ? "True" : "False");
    else
      linha.push_back(campo.AsString());
  }
  return linha;
}

void TAbaCadastro::Listar(std::optional<std::int64_t> Ir, int Linha) {
  TControle& grade = C(K.Grade);
  FChaves.clear();
  grade.Rows.clear();
  TConsulta c(Tela.Dados().dbdados);
  auto& q = c.Abrir(ConsultaLista());
  for (; !q.Eof(); q.Next()) {
    FChaves.push_back(q.Fields(0).AsLargeInt());
    grade.Rows.push_back(LinhaDaLista(q));
  }
  q.Close();
  int linha = std::clamp(Linha, 0, std::max(0, static_cast<int>(FChaves.size()) - 1));
  if (Ir)
    for (std::size_t i = 0; i < FChaves.size(); ++i)
      if (FChaves[i] == *Ir) linha = static_cast<int>(i);
  grade.Row = FChaves.empty() ? -1 : linha;
  DepoisDeListar();
  Tela.Mudou();
}

std::nullopt_t TAbaCadastro::Recusa(const std::string& Mensagem) {
  Bipe();
  Alerta(Mensagem, 0);
  return std::nullopt;
}

long long TAbaCadastro::Inteiro(const std::string& Controle, const std::string& NomeCampo) {
  try {
    const long long valor = InteiroDoTexto(T(Controle));
    // The registers' number columns hold 32 bits.
    if (valor > INT32_MAX || valor < INT32_MIN)
      throw EConvertError("'" + T(Controle) + "' não é um número inteiro válido");
    return valor;
  } catch (const EConvertError& e) {
    throw EConvertError("Valor inválido em \"" + NomeCampo + "\": " + e.what());
  }
}

std::int64_t TAbaCadastro::GravarLinha(const std::string& Tabela, const std::string& ColunaChave,
                                       std::optional<std::int64_t> Chave, TParametrosSQL Valores) {
  return GravarLinhaCadastro(Tela.Dados().dbdados, Tabela, ColunaChave, Chave, std::move(Valores));
}

namespace {

// A null goes into the statement as the word: the engine cannot tell the
// type of a null parameter.
std::string Marca(const TParametroSQL& Valor) {
  return std::holds_alternative<TNuloSQL>(Valor.valor) ? "null" : ":" + Valor.nome;
}

}  // namespace

std::int64_t GravarLinhaCadastro(rovida::TROVIDADatabase& Banco, const std::string& Tabela,
                                 const std::string& ColunaChave, std::optional<std::int64_t> Chave,
                                 TParametrosSQL Valores) {
  std::int64_t chave = Chave.value_or(0);
  std::string sql;
  if (Chave) {
    sql = "update " + Tabela + " set ";
    for (std::size_t i = 0; i < Valores.size(); ++i)
      sql += (i ? "," : "") + Valores[i].nome + "=" + Marca(Valores[i]);
    sql += " where " + ColunaChave + "=:chave_da_linha";
    Valores.push_back({"chave_da_linha", *Chave});
  } else {
    std::string colunas, marcas;
    for (std::size_t i = 0; i < Valores.size(); ++i) {
      colunas += (i ? "," : "") + Valores[i].nome;
      marcas += (i ? "," : "") + Marca(Valores[i]);
    }
    sql = "insert into " + Tabela + "(" + colunas + ") values(" + marcas + ")";
  }
  EmTransacao(Banco, [&] {
    TParametrosSQL usados;
    for (auto& v : Valores)
      if (!std::holds_alternative<TNuloSQL>(v.valor)) usados.push_back(std::move(v));
    TConsulta(Banco).Executar({sql, usados});
    if (!Chave) chave = TAbaCadastro::UltimaChave(Banco, Tabela, ColunaChave);
  });
  return chave;
}

std::int64_t TAbaCadastro::UltimaChave(rovida::TROVIDADatabase& Banco, const std::string& Tabela,
                                       const std::string& Coluna) {
  // Inside the transaction that added the row no other workstation's row
  // can come after it.
  const std::string maior =
      TConsulta(Banco).Texto({"select max(" + Coluna + ") from " + Tabela, {}});
  return maior.empty() ? 0 : std::stoll(maior);
}

}  // namespace app
