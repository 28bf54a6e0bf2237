/*
 * Records stock leaving without a sale, from the form's fields to the database script. The
 * constructor wires keys, limits and navigation; btokClick checks the texts, calls Lancar_Perdas
 * and only then restarts the sale. Lancar_Perdas reads the listed items, resolves packs and kits,
 * and puts a stock update and a `perdas` row per movement into one script that runs at the end. An
 * exception in the save leaves the sale list and the form as they were.
 */
#include "app/stock/stock_writeoff.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/core/base/app_errors.h"
#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/utf8_chars.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_context.h"
#include "app/products/product_keys.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "app/stock/stock_ids.h"
#include "app/stock/stock_items.h"
#include "engine/client/components/rovida_query.h"

namespace app {

namespace {

constexpr std::size_t kTamanhoTexto = 30;

// Carriage return, ESC and both quotes never reach a field.
void SemAspas(TControle& Campo) {
  // The handler already on the field is kept and called after the filter, but only for keys that
  // were not zeroed.
  auto anterior = Campo.OnKeyPress;
  Campo.OnKeyPress = [anterior](TCaractere& Key) {
    if (Key == U'\r' || Key == 27 || Key == U'"' || Key == U'\'') Key = 0;
    if (Key != 0 && anterior) anterior(Key);
  };
}

std::string HoraTexto(platform::TDateTime Quando) {
  const auto p = platform::DecodeDateTime(Quando);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  return texto;
}

// Upper case, cut to the field's width (as the field's limit does).
std::string Campo(const std::string& Texto) { return TextoDoCampo(Texto, kTamanhoTexto); }

}  // namespace

std::optional<std::string> EscolherTipoSaida(Tdm& Dados) {
  TConsulta c(Dados.dbdados);
  auto& q = c.Abrir(
      {"select grupo,count(grupo) qtde from perdas where grupo<>null and grupo<>'' group by grupo",
       {}});
  // `grupos` runs parallel to the dialog's items, so the answered index finds the bare type
  // without cutting the count back off the displayed line.
  std::vector<std::string> grupos;
  TDialogRequest pedido{.Form = kFormGruposDesp, .Kind = 1, .Texts = {"Tipo de Saída de Estoque"}};
  for (; !q.Eof(); q.Next()) {
    grupos.push_back(q.FieldByName("grupo").AsString());
    pedido.Items.push_back(grupos.back() + "\t" + q.FieldByName("qtde").AsString());
  }
  q.Close();
  const TDialogAnswer r = Dialogs().Show(pedido);
  // An unconfirmed answer or an index outside the list, as with an empty one, yields no type.
  if (!r.Confirmed || r.Index < 0 || r.Index >= static_cast<int>(grupos.size()))
    return std::nullopt;
  return grupos[static_cast<std::size_t>(r.Index)];
}

Tfrmperdas::Tfrmperdas(Tfrmprinc& Tela)
    : TFormulario("Tfrmperdas", "Lançamento de saida avulsa de estoque"),
      edtdesclcto(Adicionar("edtdesclcto", TTipoControle::Edit)),
      edtgrupo(Adicionar("edtgrupo", TTipoControle::Edit)),
      edtdata(Adicionar("edtdata", TTipoControle::MaskEdit)),
      edthora(Adicionar("edthora", TTipoControle::MaskEdit)),
      FTela(Tela) {
  Adicionar("lbtitulo", TTipoControle::Label).Text = "Saída avulsa de estoque";
  edtdesclcto.Hint = "Descrição";
  edtgrupo.Hint = "Tipo de saída";
  edtdata.Hint = "Data";
  edthora.Hint = "Hora";
  for (TControle* c : {&edtdesclcto, &edtgrupo}) {
    SemAspas(*c);
    TeclasDoCampo(*c, TTeclasCampo::Texto);
    c->OnChange = [c] {
      // Rewrites the text only when it is over the limit. The cut text is within it, so a change
      // event raised by this assignment would find nothing more to do. Shorter text keeps its case
      // here and becomes upper case at the save.
      if (Caracteres(c->Text).size() > kTamanhoTexto) c->Text = Campo(c->Text);
    };
  }
  SemAspas(edtdata);
  SemAspas(edthora);
  Adicionar("btbuscagrupo", TTipoControle::Button).Text = "...";
  (*this)["btbuscagrupo"].OnClick = [this] { btbuscagrupoClick(); };
  Adicionar("btok", TTipoControle::Button).Text = "Salvar";
  (*this)["btok"].OnClick = [this] { btokClick(); };
  Adicionar("btcancelar", TTipoControle::Button).Text = "ESC - Cancelar";
  (*this)["btcancelar"].OnClick = [this] { Close(mrCancel); };
  for (TControle* c : {&edtdesclcto, &edtgrupo, &edtdata, &edthora}) {
    // Leaving any of the four fields checks both date and time, not just the field being left.
    c->OnExit = [this] { Corrigir(); };
  }
  // ENTER in the time field saves; in the others it moves on.
  FNavegacao = std::make_unique<TNavegacao>(
      *this, std::vector<std::string>{"edtdesclcto", "edtgrupo", "edtdata", "edthora"});
  // The handler captures the plain pointer because FNavegacao keeps ownership; the object lives as
  // long as the form does.
  TNavegacao* navegacao = FNavegacao.get();
  navegacao->AoEnter = [this, navegacao](const std::string& nome) {
    if (nome == "edthora")
      btokClick();
    else
      navegacao->Proximo(nome);
  };
  navegacao->Ligar([this] { Close(mrCancel); });
}

Tfrmperdas::~Tfrmperdas() = default;

Tdm& Tfrmperdas::Dados() { return FTela.Principal.Dados(); }

void Tfrmperdas::FormActivate() {
  const platform::TDateTime agora = platform::Now();
  edtdata.Text = DataTexto(agora);
  edthora.Text = HoraTexto(agora);
  SetFocus(edtdesclcto);
}

// Date and time are repaired separately: a valid date stays when only the time is bad, and the bad
// one takes the current moment.
void Tfrmperdas::Corrigir() {
  const platform::TDateTime agora = platform::Now();
  if (!DataValida(edtdata.Text)) edtdata.Text = DataTexto(agora);
  if (!HoraValida(edthora.Text)) edthora.Text = HoraTexto(agora);
}

void Tfrmperdas::btbuscagrupoClick() {
  // Without a choice the typed type stays as it was; the focus returns to the field either way.
  if (auto grupo = EscolherTipoSaida(Dados())) edtgrupo.Text = Campo(*grupo);
  SetFocus(edtgrupo);
}

void Tfrmperdas::btokClick() {
  // Text of blanks alone counts as missing. The form stays open with its contents after the alert.
  if (Aparar(edtdesclcto.Text).empty() || Aparar(edtgrupo.Text).empty()) {
    Bipe();
    Alerta("Falta informação para realizar o lançamento !", 0);
    return;
  }
  // This list serves only the count in the log line; Lancar_Perdas reads the items again for
  // itself.
  const auto itens = ItensListados(Dados());
  Gravar_log("LANÇAMENTO DE PERDAS - " + std::to_string(itens.size()) + " itens");
  Lancar_Perdas();
  // The sale is cleared only after the save has returned. Clearing it earlier would lose the
  // listed items if the save threw.
  FTela.Venda.Reiniciar_Venda();
  FTela.Principal.Numero_de_Romaneio.clear();
  FTela.Mostrar();
  Close(mrOk);
}

void Tfrmperdas::Lancar_Perdas() {
  Tdm& D = Dados();
  // A date or time that is none stops the save before anything is written.
  const auto data = LerData(Aparar(edtdata.Text));
  // btokClick does not call Corrigir, so the typed texts are parsed again here, and an invalid one
  // throws instead of being replaced by the current moment.
  const auto hora = LerHora(Aparar(edthora.Text));
  if (!data || !hora)
    throw EConvertError("'" + edtdata.Text + " " + edthora.Text + "' não é uma data válida");
  const platform::TDateTime inicio = platform::Now();
  TScriptTransacao script(D.dbdados, dmbalc->Log(), ScriptPerda(inicio), false);
  // Trimming comes before the cut, so leading blanks do not use up the 30 characters.
  const std::string descricao = Campo(Aparar(edtdesclcto.Text));
  const std::string grupo = Campo(Aparar(edtgrupo.Text));
  const int vendedor = FTela.Principal.Terminal_Codigo_vendedor;
  const int turno = FTela.Principal.Terminal_numero_do_turno;
  for (const TItemListado& item : ItensListados(D)) {
    // One listed item can give several movements, each with its own updates and row. Two of a pack
    // holding 12 take 24 from the base product and record a single row of 24.
    for (const TMovimentoEstoque& m : ResolverEmbalagemEKit(D, item.codigo, item.qtde)) {
      const TParametrosSQL chave = {{"codigo", std::int64_t{m.codigo}}, {"qtde", m.qtde}};
      // In SQL a null minus a number stays null, so an unset stock must become 0 before the
      // subtraction. The other order would lose the movement.
      script.Adicionar("update produtos set qtde=0 where qtde is null and codigo=:codigo",
                       {{"codigo", std::int64_t{m.codigo}}});
      // Nothing stops at zero: 5 in stock less a movement of 8 leaves -3.
      script.Adicionar("update produtos set qtde=qtde-:qtde where codigo=:codigo", chave);
      // The clock is read per movement and gives `dt_lcto`, `hr_lcto` and `id`, while `data` and
      // `hora` hold what the operator entered.
      const platform::TDateTime agora = platform::Now();
      TParametrosSQL v = {{"codigo", std::int64_t{m.codigo}}, {"qtde", m.qtde},
                          {"descricao", descricao},           {"grupo", grupo},
                          {"turno", std::int64_t{turno}},     {"id", IdPerda(agora)}};
      // Seller code 0 is written as a typed null rather than as a seller numbered 0.
      if (vendedor == 0)
        v.push_back({"funcion", TNuloSQL{platform::TFieldType::ftInteger}});
      else
        v.push_back({"funcion", std::int64_t{vendedor}});
      // Only dates and times already parsed or read from the clock are joined into the statement;
      // the operator's description and type travel as parameters.
      script.Adicionar(
          "insert into "
          "perdas(data,hora,codigo,qtde,descricao,grupo,funcion,dt_lcto,hr_lcto,turno,id) "
          "values(" +
              DataLiteral(*data) + "," + HoraLiteral(*hora) +
              ",:codigo,:qtde,:descricao,:grupo,:funcion," + DataLiteral(agora) + "," +
              HoraLiteral(agora) + ",:turno,:id)",
          std::move(v));
    }
  }
  // The loop only fills the script. An exception while reading or resolving an item leaves before
  // this call, so the script is not executed with part of the list.
  script.Executar();
}

}  // namespace app
