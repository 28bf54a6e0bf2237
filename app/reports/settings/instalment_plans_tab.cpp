// "Parcelamentos": the instalment plans and their dialog Tfrmcadpgto.
#include "app/core/base/app_errors.h"
#include "app/core/base/display_row.h"
#include "app/core/base/display_rules.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/forms/screens.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/payment_tabs.h"
#include "app/reports/settings/settings_fields.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_query.h"

namespace app {

namespace {

constexpr int kDiaManual = 99;

bool Numeral(TCaractere Key) { return (Key >= U'0' && Key <= U'9') || Key == U'\b'; }

}  // namespace

Tfrmcadpgto::Tfrmcadpgto(rovida::TROVIDADatabase& Banco, bool Novo,
                         std::optional<std::int64_t> Codigo)
    : TFormulario(kFormCadPgto, "Cadastramento de Formas de Pagamento"),
      novo(Novo),
      Codigo(Codigo),
      FBanco(Banco) {
  const std::pair<const char*, TTipoControle> controles[] = {
      {"edtdescricao", TTipoControle::Edit},   {"edtparcelas", TTipoControle::Edit},
      {"edtjuro", TTipoControle::Edit},        {"pgcpadrao", TTipoControle::PageControl},
      {"edtperiodo", TTipoControle::Edit},     {"edtpartida", TTipoControle::Edit},
      {"cbformas", TTipoControle::ComboBox},   {"edtvencimento_dia", TTipoControle::Edit},
      {"rginicio", TTipoControle::RadioGroup}, {"cbcom_entrada", TTipoControle::CheckBox},
      {"btsalvam", TTipoControle::Button},     {"btcancela", TTipoControle::Button},
      {"lbdia99", TTipoControle::Label},
  };
  for (const auto& [nome, tipo] : controles) {
    Adicionar(nome, tipo);
    if (tipo == TTipoControle::Edit) FOrdem.push_back(nome);
  }
  (*this)["pgcpadrao"].Items = {"Usar prazos", "Periódico mensal"};
  (*this)["rginicio"].Items = {"Mês corrente", "Mês subsequente"};
  (*this)["cbcom_entrada"].Text = "Com entrada";
  (*this)["btsalvam"].Text = "&Salvar";
  (*this)["btcancela"].Text = "Cancelar";
  (*this)["lbdia99"].Text = "Use 99 para definir manualmente quando efetuar a venda";
  (*this)["btsalvam"].OnClick = [this] {
    try {
      btsalvamClick();
    } catch (const std::exception& e) {
      Bipe();
      Alerta(e.what(), 0);
    }
  };
  (*this)["btcancela"].OnClick = [this] { Close(mrCancel); };
  for (const std::string& nome : FOrdem) {
    TControle& c = (*this)[nome];
    c.OnKeyDown = [this, nome](int& Key, TShiftState) {
      const int tecla = Key;
      if (tecla == vk::Return || tecla == vk::Down || tecla == vk::Up || tecla == vk::Escape)
        Key = 0;
      if (tecla == vk::Return || tecla == vk::Down) Proximo(nome, false);
      if (tecla == vk::Up) Proximo(nome, true);
      if (tecla == vk::Escape) Close(mrCancel);
    };
    c.OnExit = [this] {
      TControle& juro = (*this)["edtjuro"];
      juro.Text = TextoValorEditado(juro.Text);
    };
    if (nome == "edtdescricao")
      c.OnKeyPress = [](TCaractere& Key) {
        if (Key == U'\r' || Key == U'\x1b' || Key == U'"') Key = 0;
        if (Key >= U'a' && Key <= U'z') Key = Key - U'a' + U'A';
      };
    else
      c.OnKeyPress = [](TCaractere& Key) {
        if (!Numeral(Key)) Key = 0;
      };
  }
}

void Tfrmcadpgto::Proximo(const std::string& Nome, bool Voltar) {
  for (std::size_t i = 0; i < FOrdem.size(); ++i)
    if (FOrdem[i] == Nome) {
      const std::size_t n = FOrdem.size();
      SetFocus(FOrdem[Voltar ? (i + n - 1) % n : (i + 1) % n]);
      return;
    }
}

void Tfrmcadpgto::FormActivate() {
  TControle& formas = (*this)["cbformas"];
  formas.Items.clear();
  {
    TConsulta c(FBanco);
    auto& q = c.Abrir({"select codigo,descricao from formas order by codigo", {}});
    for (; !q.Eof(); q.Next()) formas.Items.push_back(q.Fields(1).AsString());
    q.Close();
  }
  auto seleciona = [this](const char* nome, int posicao) {
    TControle& c = (*this)[nome];
    c.ItemIndex = posicao >= 0 && posicao < static_cast<int>(c.Items.size()) ? posicao : -1;
    if (c.Tipo == TTipoControle::ComboBox)
      c.Text = c.ItemIndex >= 0 ? c.Items[static_cast<std::size_t>(c.ItemIndex)] : "";
  };
  (*this)["edtdescricao"].Text.clear();
  (*this)["edtparcelas"].Text = "1";
  (*this)["edtjuro"].Text = "0,00";
  (*this)["edtperiodo"].Text = "0";
  (*this)["edtpartida"].Text = "0";
  (*this)["pgcpadrao"].ItemIndex = 0;
  seleciona("cbformas", 0);
  (*this)["edtvencimento_dia"].Text = std::to_string(kDiaManual);
  seleciona("rginicio", 0);
  (*this)["cbcom_entrada"].Checked = false;
  if (!novo && Codigo) {
    TConsulta c(FBanco);
    auto& q =
        c.Abrir({"select p.*,f.descricao nome_forma from desdobra p "
                 "left join formas f on f.codigo=p.forma where p.codigo=:codigo",
                 {{"codigo", *Codigo}}});
    if (!q.Eof()) {
      auto texto = [&q](const char* coluna) { return q.FieldByName(coluna).AsString(); };
      auto numero = [&texto](const char* coluna) {
        try {
          return static_cast<int>(InteiroDoTexto(texto(coluna)));
        } catch (const std::exception&) {
          return 0;
        }
      };
      // The last entry of the form's name, when names repeat.
      const std::string forma = texto("nome_forma");
      int posicao = -1;
      for (std::size_t i = 0; i < formas.Items.size(); ++i)
        if (!forma.empty() && formas.Items[i] == forma) posicao = static_cast<int>(i);
      seleciona("cbformas", posicao);
      (*this)["edtdescricao"].Text = texto("descricao");
      (*this)["edtparcelas"].Text = texto("parcelas");
      (*this)["edtjuro"].Text =
          q.FieldByName("juro").IsNull() ? "0,00" : ValorDaLista(q.FieldByName("juro").AsFloat());
      (*this)["edtperiodo"].Text = texto("periodo");
      (*this)["edtpartida"].Text = texto("partida");
      (*this)["pgcpadrao"].ItemIndex = numero("tipo") == 1 ? 1 : 0;
      (*this)["edtvencimento_dia"].Text = texto("vencimento_dia");
      (*this)["cbcom_entrada"].Checked = TextoParaBool(texto("com_entrada"));
      seleciona("rginicio", numero("inicio_parcelamento_mes_atual"));
    }
    q.Close();
  }
  SetFocus("edtdescricao");
  Mudou();
}

void Tfrmcadpgto::btsalvamClick() {
  auto texto = [this](const char* nome) -> std::string& { return (*this)[nome].Text; };
  if (texto("edtparcelas").empty()) texto("edtparcelas") = "1";
  if (texto("edtperiodo").empty()) texto("edtperiodo") = "0";
  if (texto("edtpartida").empty()) texto("edtpartida") = "0";
  // Every number converts before anything is written.
  auto inteiro = [&texto](const char* nome, const char* campo) -> std::int64_t {
    try {
      const long long valor = InteiroDoTexto(texto(nome));
      if (valor > INT32_MAX)
        throw EConvertError("'" + texto(nome) + "' não é um número inteiro válido");
      return valor;
    } catch (const EConvertError& e) {
      throw EConvertError(std::string("Valor inválido em \"") + campo + "\": " + e.what());
    }
  };
  std::int64_t dia = inteiro("edtvencimento_dia", "Dia do mês para vencimento");
  if (dia < 1 || dia > 31) {
    dia = kDiaManual;
    texto("edtvencimento_dia") = std::to_string(kDiaManual);
  }
  const std::string nome_forma = (*this)["cbformas"].Text;
  TParametrosSQL valores = {
      {"descricao", texto("edtdescricao")},
      {"parcelas", inteiro("edtparcelas", "Qtde de Parcelas")},
      {"periodo", inteiro("edtperiodo", "Período de dias entre as parcelas")},
      {"partida", inteiro("edtpartida",
                          "Quantos dias a partir da data de emissão do documento a "
                          "primeira parcela vence")},
      {"juro", TextoParaValor(texto("edtjuro"))},
      {"tipo", std::int64_t{(*this)["pgcpadrao"].ItemIndex == 1 ? 1 : 0}},
      {"vencimento_dia", dia},
      {"com_entrada", (*this)["cbcom_entrada"].Checked},
      {"inicio_parcelamento_mes_atual", std::int64_t{std::max(0, (*this)["rginicio"].ItemIndex)}},
  };
  // The form is looked up by its name at the save: one deleted since stores 0.
  std::int64_t forma = 0;
  if (!nome_forma.empty()) {
    const std::string codigo = TConsulta(FBanco).Texto(
        {"select codigo from formas where descricao=:descricao order by codigo",
         {{"descricao", nome_forma}}});
    if (!codigo.empty()) forma = std::stoll(codigo);
  }
  valores.push_back({"forma", forma});
  Gravado = GravarLinhaCadastro(FBanco, "desdobra", "codigo", novo ? std::nullopt : Codigo,
                                std::move(valores));
  Close(mrOk);
}

TAbaParcelamentos::TAbaParcelamentos(Tfrmconfigdados& Tela)
    : TAbaCadastro(
          Tela, "Parcelamentos",
          {.Paginas = "pgcparcelamentos",
           .Lista = "Parcelamentos",
           .Edicao = "Parcelamentos",
           .Grade = "dbgridpgto",
           .Colunas = {"Código", "Descrição", "Qtde", "Período", "Primeira", "Tipo de parcelamento",
                       "Início do parcelamento", "Forma de pagamento"},
           .Novo = "btnovofp",
           .Altera = "btalterafp",
           .Apaga = "btapagafp",
           .Sair = "btsaifp",
           .Salva = "",
           .Cancela = ""}) {
  TCampoConfig paginas{
      .Controle = "pgcparcelamentos", .Rotulo = "", .Tipo = TTipoControle::PageControl};
  paginas.Familia = TFamilia::Nenhuma;
  TCampoConfig grade{.Controle = "dbgridpgto", .Rotulo = "", .Tipo = TTipoControle::Grid};
  Campos = {paginas,
            grade,
            Botao("btnovofp", "INS - Novo"),
            Botao("btalterafp", "ENTER - Alterar"),
            Botao("btapagafp", "DEL - Apagar"),
            Botao("btsaifp", "ESC - Cancelar")};
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

TComandoSQL TAbaParcelamentos::ConsultaLista() const {
  return {
      "select p.codigo,p.descricao,p.parcelas,p.periodo,p.partida,p.tipo,"
      "p.inicio_parcelamento_mes_atual,f.descricao nome_forma from desdobra p "
      "left join formas f on f.codigo=p.forma order by p.codigo",
      {}};
}

std::vector<std::string> TAbaParcelamentos::LinhaDaLista(rovida::TROVIDAQuery& Q) const {
  TLinhaValores linha;
  for (const char* coluna : {"tipo", "inicio_parcelamento_mes_atual"})
    if (!Q.FieldByName(coluna).IsNull())
      linha.Definir(coluna, static_cast<double>(Q.FieldByName(coluna).AsInteger()));
  return {Q.Fields(0).AsString(),
          Q.Fields(1).AsString(),
          Q.Fields(2).AsString(),
          Q.Fields(3).AsString(),
          Q.Fields(4).AsString(),
          TextoExibido("tblpgto", "desc_tipo", linha).value_or(""),
          TextoExibido("tblpgto", "desc_inicio_parcelamento", linha).value_or(""),
          Q.FieldByName("nome_forma").AsString()};
}

void TAbaParcelamentos::Editar(std::optional<std::int64_t> Chave) {
  // The dialog edits; the tab stays on its list.
  MostraPagina(0);
  Tfrmcadpgto dialogo(Tela.Dados().dbdados, !Chave.has_value(), Chave);
  dialogo.FormActivate();
  MostrarModal(dialogo);
  Listar(dialogo.Gravado ? dialogo.Gravado : Chave);
  VoltarLista();
}

void TAbaParcelamentos::ApagarLinha(std::int64_t Chave) {
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"delete from desdobra where codigo=:codigo", {{"codigo", Chave}}});
}

}  // namespace app
