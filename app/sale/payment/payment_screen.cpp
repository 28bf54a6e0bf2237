/*
 * Runs the payment dialogue of a sale: keys and buttons become payment lines, lines go into the
 * list, and the totals are recomputed until nothing is left to pay. A typed amount turns into a
 * line through Nova_Linha, is completed from a form and passes Incluir_Linha_Pagamento, which ends
 * in Atualizar_Apos_Linha; there a balance of zero leads on to btokClick. Lines of event 1 go
 * through an instalment plan and are replaced by its rows. The methods share `pagamentos`,
 * replaced after each calculation, and compare amounts as read back from the displayed texts, so
 * Mostrar has to run before the next key is handled.
 */
#include "app/sale/payment/payment_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/data_folder.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/tax_numbers.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/payment/instalment_plans.h"
#include "app/sale/payment/payment_pickers.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "engine/client/components/rovida_table.h"
#include "platform/date_time.h"

namespace app {

namespace {

constexpr int kAcessoPagamentoAlto = 633;
constexpr int kAcessoDescontoTotal = 1600;
// How far an amount may exceed the net of the sale before a special right is asked for: with a net
// of 50, Enter takes up to 150 and a form button up to 250.
constexpr double kLimiteEnter = 100.00;
constexpr double kLimiteBotao = 200.00;

std::string Aparado(const std::string& Texto) {
  const auto i = Texto.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : Texto.substr(i);
}

// Reads the first row alone; no row or a null counts as false. `Coluna` becomes part of the
// statement itself, so it must be a column name of `path`, not a value.
bool FlagPath(Tdm& Dados, const char* Coluna) {
  TConsulta c(Dados.dblocal);
  auto& q = c.Abrir({std::string("select ") + Coluna + " from path", {}});
  const bool v = !q.Eof() && !q.Fields(0).IsNull() && q.Fields(0).AsBoolean();
  q.Close();
  return v;
}

// At most 15 significant digits and no trailing zeros, so 5 shows as 5 and 2.5 as 2.5.
std::string Numero(double Valor) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.15g", Valor);
  return texto;
}

}  // namespace

// The context points at this object's own `pagamentos`, which lets a form's discount reach the
// record on screen; the handlers capture `this` as well, so the screen must stay at one address
// while it is in use.
Tfrmpgto::Tfrmpgto(Tfrmprinc& Principal)
    : TTelaCadastro(kFormPgto, "Finalização de venda", "FINALIZAÇÃO DA VENDA >>>"),
      FPrincipal(Principal),
      FDm(Principal.Principal.Dados()),
      FContexto{FDm, &Principal.Venda, &pagamentos} {
  Rotulo("status_cliente", "");
  const std::pair<const char*, const char*> totais[] = {{"edtbruto", "Valor bruto R$"},
                                                        {"edtdesconto", "Desconto R$"},
                                                        {"edtencargos", "Encargos R$"},
                                                        {"edtliquido", "Líquido R$"},
                                                        {"edtpagamentos", "Valor pago R$"},
                                                        {"edtsaldo", "Saldo pagar R$"},
                                                        {"edttroco", "Troco R$"}};
  for (const auto& [nome, legenda] : totais) Campo(nome, legenda, {}, false).Enabled = false;
  TControle& pgto = Campo("edtpgto", "Pagamento R$", {});
  pgto.OnKeyPress = [this](TCaractere& Key) { edtpgtoKeyPress(Key); };
  pgto.OnKeyDown = [this](int& Key, TShiftState Shift) { edtpgtoKeyDown(Key, Shift); };
  // While a surcharge is set, each edit shows the typed amount with it added: 100 at 5% reads as
  // 105.
  pgto.OnChange = [this] {
    if (acrescimo_percentual <= 0) return;
    const double v = Valor_Digitado();
    if (v > 0)
      (*this)["lbvalor"].Text = "R$ " + Aparado(FormataValor(v + v * acrescimo_percentual / 100));
  };
  Rotulo("placa_encargo", "").Visible = false;
  Rotulo("lbencargo", "").Visible = false;
  Rotulo("lbvalor", "").Visible = false;
  TControle& grade = Adicionar("dbgridpgto", TTipoControle::Grid);
  grade.Columns = {"Forma de Pgto.", "Líquido R$",   "Evento",   "Encargo %",
                   "Encargo R$",     "Documento Nr", "Valor R$", "Vencimento"};
  // Form buttons start hidden and get their caption from the register in FormActivate; Label10 to
  // Label14 belong to buttons 1 to 5.
  for (int i = 1; i <= 5; ++i) {
    Botao("btforma" + std::to_string(i), "").Visible = false;
    (*this)["btforma" + std::to_string(i)].OnClick = [this, i] { btformaClick(i); };
    Rotulo("Label" + std::to_string(9 + i), "").Visible = false;
  }
  for (int i = 1; i <= 8; ++i)
    Botao("btdesdobra" + std::to_string(i), "").OnClick = [this, i] { btdesdobraClick(i); };
  Botao("btok", "&Ok").OnClick = [this] { btokClick(); };
  Botao("btdesconto", "F2 - Encerrar com desconto").OnClick = [this] { btdescontoClick(); };
  Botao("btcliente", "F7 - Cliente").OnClick = [this] { btclienteClick(); };
  Botao("btcancela", "ESC - Cancelar").OnClick = [this] { btcancelaClick(); };
}

std::string Tfrmpgto::ArquivoGrade(const std::string& Grade) const {
  return Grade == "dbgridpgto" ? kArquivoGradePgto : std::string();
}

// Both return the amount as shown, not the one held in `pagamentos`, so the checks work on the
// figure the operator sees.
double Tfrmpgto::Valor_Digitado() const { return TextoParaValor((*this)["edtpgto"].Text); }
double Tfrmpgto::Liquido_Mostrado() const { return TextoParaValor((*this)["edtliquido"].Text); }

// Prepares the buttons, loads the record and shows it, in that order, and ends with the order's
// advances, which need the loaded list and may close the screen.
void Tfrmpgto::FormActivate() {
  // The forms of the touch order: the first five get a button.
  struct TFormaTouch {
    double ordem;
    std::int64_t codigo;
    std::string descricao, imagem;
    double desconto;
  };
  std::vector<TFormaTouch> touch;
  {
    TConsulta c(FDm.dbdados);
    auto& q = c.Abrir(
        {"select codigo,descricao,ordem_touch,arquivo_imagem,percentual_desconto_forma from formas "
         "where ordem_touch is not null",
         {}});
    const auto texto = [&q](const char* Campo) {
      auto* f = q.FindField(Campo);
      return f == nullptr || f->IsNull() ? std::string() : f->AsString();
    };
    for (q.First(); !q.Eof(); q.Next()) {
      auto* p = q.FindField("percentual_desconto_forma");
      touch.push_back({TextoParaValor(texto("ordem_touch")),
                       static_cast<std::int64_t>(TextoParaValor(texto("codigo"))),
                       texto("descricao"), texto("arquivo_imagem"),
                       p == nullptr || p->IsNull() ? 0.0 : p->AsFloat()});
    }
    q.Close();
  }
  // Equal touch orders fall back on the form's code, so the five buttons don't depend on the order
  // the query returns rows.
  std::stable_sort(touch.begin(), touch.end(), [](const TFormaTouch& a, const TFormaTouch& b) {
    return a.ordem != b.ordem ? a.ordem < b.ordem : a.codigo < b.codigo;
  });
  for (std::size_t n = 0; n < touch.size(); ++n) {
    const TFormaTouch& f = touch[n];
    if (!f.imagem.empty()) {
      // A plain copy of the picture from the data folder; one that cannot
      // be copied leaves the button without it.
      std::error_code erro;
      const auto nome = std::filesystem::path(f.imagem).filename();
      std::filesystem::create_directories("temp", erro);
      std::filesystem::copy_file(std::filesystem::path(PastaDados(FDm)) / "imagens" / nome,
                                 std::filesystem::path("temp") / nome,
                                 std::filesystem::copy_options::overwrite_existing, erro);
    }
    // Checked after the copy, so pictures are copied for the forms beyond the fifth too.
    if (n >= 5) continue;
    TControle& bt = (*this)["btforma" + std::to_string(n + 1)];
    bt.Visible = true;
    bt.Text = f.descricao;
    if (f.desconto != 0) {
      TControle& l = (*this)["Label" + std::to_string(10 + n)];
      l.Visible = true;
      l.FontColor = "green";
      // The label shows what the whole sale would cost in this form: gross 200 at 5% gives 190. It
      // is worked out on the gross, without other discounts.
      const double bruto = pagamentos.bruto;
      l.Text = "R$" + Aparado(FormataValor(bruto - bruto * f.desconto / 100));
    }
  }
  // Monthly plans on the plan buttons, at most eight.
  {
    TConsulta c(FDm.dbdados);
    auto& q = c.Abrir({"select codigo,descricao,tipo from desdobra", {}});
    int n = 0;
    for (q.First(); !q.Eof() && n < 8; q.Next()) {
      auto* tipo = q.FindField("tipo");
      // Skipped rows don't use up a button, as `n` grows only for a shown plan.
      if (tipo == nullptr || tipo->IsNull() || tipo->AsInteger() != 1) continue;
      auto* d = q.FindField("descricao");
      Mostrar_Botao_Parcelamento(++n, q.FindField("codigo")->AsInteger(),
                                 d == nullptr || d->IsNull() ? std::string() : d->AsString());
    }
    q.Close();
  }
  (*this)["status_cliente"].Text = FPrincipal.Principal.Venda_cliente.nome;
  // Replaces the list's old rows by the record's lines, so it must precede Mostrar, which reads
  // the list.
  pagamentos = Carregar_Pagamentos(pagamentos);
  Mostrar();
  Saldo_No_Pagamento();
  SetFocus("edtpgto");
  Adiantamentos_Do_Pedido();
}

// Takes the advances recorded on the loaded order as payment lines; without a loaded, numbered
// order it does nothing.
void Tfrmpgto::Adiantamentos_Do_Pedido() {
  const TPedido& pedido = FPrincipal.Venda.pedido_geral_sistema;
  if (!pedido.carregada || pedido.numero <= 0) return;
  std::vector<TPgto> linhas;
  {
    TConsulta c(FDm.dbdados);
    auto& q = c.Abrir(
        {"select * from pre2 where numero=:numero", {{"numero", std::int64_t{pedido.numero}}}});
    const auto texto = [&q](const char* Campo) {
      auto* f = q.FindField(Campo);
      return f == nullptr || f->IsNull() ? std::string() : f->AsString();
    };
    const auto inteiro = [&q](const char* Campo) {
      auto* f = q.FindField(Campo);
      return f == nullptr || f->IsNull() ? 0 : f->AsInteger();
    };
    for (q.First(); !q.Eof(); q.Next()) {
      auto* estornado = q.FindField("estornado");
      // An advance marked as reversed no longer counts as money received and is left out.
      if (estornado != nullptr && !estornado->IsNull() && estornado->AsBoolean()) continue;
      TPgto l;
      l.forma = texto("forma_pagamento");
      auto* v = q.FindField("valor_entrada");
      l.valor = l.liquido = v == nullptr || v->IsNull() ? 0 : v->AsFloat();
      l.evento = inteiro("evento");
      l.tpIntegra = inteiro("tpIntegra");
      l.CNPJ = texto("cnpj");
      l.indPag = inteiro("indPag");
      l.tBand = inteiro("tBand");
      l.cAut = texto("cAut");
      l.nsu = texto("NSU");
      l.e2e = texto("e2e");
      linhas.push_back(std::move(l));
    }
    q.Close();
  }
  // Each advance completed from its form, keeping what the order recorded
  // of its authorisation; advances that cover the sale finish it.
  for (const TPgto& a : linhas) {
    if (Fechado()) return;
    TPgto l = Adicionar_Pagamento(FContexto, a, 0);
    // Adicionar_Pagamento overwrote these from the form's present settings; the order's own values
    // are put back.
    l.evento = a.evento;
    l.tpIntegra = a.tpIntegra;
    l.CNPJ = a.CNPJ;
    l.indPag = a.indPag;
    l.tBand = a.tBand;
    l.cAut = a.cAut;
    l.nsu = a.nsu;
    l.e2e = a.e2e;
    Incluir_Linha_Pagamento(l);
  }
}

void Tfrmpgto::Mostrar_Botao_Parcelamento(int Botao, int Codigo, const std::string& Descricao) {
  if (Botao < 1 || Botao > 8) return;
  TControle& bt = (*this)["btdesdobra" + std::to_string(Botao)];
  bt.Text = Descricao;
  bt.FontColor = "navy";
  FPlanos[static_cast<std::size_t>(Botao - 1)] = Codigo;
}

// Redraws the figures from `pagamentos` and the grid from the list, so Calcular_Pagamento or
// Carregar_Pagamentos has to run first. Walking the list leaves its cursor at the end.
void Tfrmpgto::Mostrar() {
  (*this)["edtbruto"].Text = FormataValor(pagamentos.bruto);
  (*this)["edtdesconto"].Text = FormataValor(pagamentos.desconto);
  (*this)["edtencargos"].Text = FormataValor(pagamentos.encargo);
  (*this)["edtliquido"].Text = FormataValor(pagamentos.liquido);
  (*this)["edtpagamentos"].Text = FormataValor(pagamentos.pagamento);
  (*this)["edtsaldo"].Text = FormataValor(pagamentos.saldo);
  (*this)["edttroco"].Text = FormataValor(pagamentos.troco);
  TControle& grade = (*this)["dbgridpgto"];
  grade.Rows.clear();
  auto* lista = Lista_Pagamentos();
  if (lista != nullptr && lista->Active()) {
    for (lista->First(); !lista->Eof(); lista->Next()) {
      const auto texto = [lista](const char* c) {
        auto* f = lista->FindField(c);
        return f == nullptr || f->IsNull() ? std::string() : f->AsString();
      };
      const auto valor = [lista](const char* c) {
        auto* f = lista->FindField(c);
        return f == nullptr || f->IsNull() ? std::string() : FormataNumeroBR(f->AsFloat(), 2);
      };
      auto* evento = lista->FindField("evento");
      auto* venc = lista->FindField("vencimento");
      std::string data;
      if (venc != nullptr && !venc->IsNull() && venc->AsDateTime() != 0) {
        const auto p = platform::DecodeDateTime(venc->AsDateTime());
        char t[16];
        std::snprintf(t, sizeof t, "%02d/%02d/%04d", p.day, p.month, p.year);
        data = t;
      }
      grade.Rows.push_back(
          {texto("forma"), valor("liquido"),
           Descricao_Evento_Lista(evento == nullptr || evento->IsNull() ? -1 : evento->AsInteger()),
           valor("acrescimo_p"), valor("acrescimo_v"), texto("documento"), valor("valor"), data});
    }
  }
  // The last row is the current one; -1 stands for an empty grid.
  grade.Row = grade.Rows.empty() ? -1 : static_cast<int>(grade.Rows.size()) - 1;
  Mudou();
}

void Tfrmpgto::Saldo_No_Pagamento() {
  (*this)["edtpgto"].Text = Aparado(FormataValor(pagamentos.saldo));
  // Marks the text as selected, so the next digit replaces the proposed balance instead of
  // extending it.
  FSelecionado = true;
}

void Tfrmpgto::Esconder_Encargo() {
  for (const char* nome : {"placa_encargo", "lbencargo", "lbvalor"}) (*this)[nome].Visible = false;
}

// Puts the current surcharge on the amount: 200 at 5% gives a surcharge of 10 and a net of 210.
// `valor` stays without it.
TPgto Tfrmpgto::Nova_Linha(double Valor) const {
  TPgto l;
  l.valor = Valor;
  l.acrescimo_p = acrescimo_percentual;
  l.acrescimo_v = acrescimo_percentual / 100 * Valor;
  l.liquido = Valor + l.acrescimo_v;
  return l;
}

bool Tfrmpgto::Autorizado_Secundario(int Codigo) {
  TLogin& login = FPrincipal.Principal.login;
  SolicitaAutorizacao(Codigo, true, login);
  return login.Usuario_secundario_logado;
}

void Tfrmpgto::edtpgtoKeyDown(int& Key, TShiftState) {
  const int k = Key;
  if (k == vk::Escape) {
    Key = 0;
    return btcancelaClick();
  }
  if (k == vk::F(2)) {
    Key = 0;
    return btdescontoClick();
  }
  if (k == vk::F(7)) {
    Key = 0;
    return btclienteClick();
  }
}

// The handler edits the text itself and takes over every character, hence the zeroed key. Each
// branch yields at most one line; a key that adds none leaves `linha` not `ok`, and the shared
// ending then only refreshes the screen.
void Tfrmpgto::edtpgtoKeyPress(TCaractere& Key) {
  TControle& pgto = (*this)["edtpgto"];
  const TCaractere k = Key;
  Key = 0;
  TPgto linha;
  if (k == U'\r') {
    if (executando) {
      Alerta("Tenha paciência. O sistema está processando sua requisição !", 1);
      return;
    }
    linha = Tecla_Enter();
  } else if ((k >= U'A' && k <= U'Z') || (k >= U'a' && k <= U'z')) {
    linha = Tecla_Letra(k);
  } else if (k == U'+') {
    Tecla_Acrescimo();
  } else if (k == U'-' || k == U'%') {
    // Marks the typed figure as a percentage for btdescontoClick, which F2 reaches with the flag
    // off and so reads as an amount.
    desconto_percentual = true;
    btdescontoClick();
    return;
  } else if ((k >= U'0' && k <= U'9') || k == U',' || k == U'.') {
    if (FSelecionado) pgto.Text.clear();
    FSelecionado = false;
    // A point is stored as a comma, the decimal mark of the field.
    pgto.Text += k == U'.' ? ',' : static_cast<char>(k);
    if (pgto.OnChange) pgto.OnChange();
  } else if (k == U'\b') {
    if (FSelecionado) {
      pgto.Text.clear();
    } else if (!pgto.Text.empty()) {
      pgto.Text.pop_back();
    }
    FSelecionado = false;
    if (pgto.OnChange) pgto.OnChange();
  }
  if (Fechado()) return;
  Final_Da_Tecla(linha);
}

// Event 1 is paid later and needs a schedule, so the line isn't appended itself; its form and
// amount go to the plan selection, which gets no code here and therefore asks for a plan.
void Tfrmpgto::Final_Da_Tecla(const TPgto& Linha) {
  if (Linha.ok && Linha.evento == 1) {
    TPgto l = Linha;
    Selecionar_Parcelamento("", l);
  } else {
    Incluir_Linha_Pagamento(Linha);
  }
}

TPgto Tfrmpgto::Tecla_Enter() {
  // Blocks a second Enter while this one is at work; the guard object clears the flag on every
  // return path.
  executando = true;
  struct TLimpa {
    bool& f;
    ~TLimpa() { f = false; }
  } limpa{executando};
  TControle& pgto = (*this)["edtpgto"];
  if (!(Valor_Digitado() > 0)) return {};
  pgto.Text = AjustaCasasDecimais(pgto.Text, FlagPath(FDm, "Considerar_duas_Casas_decimais"));
  const double a = Valor_Digitado();
  const double liquido = Liquido_Mostrado();
  if (a > liquido + kLimiteEnter) {
    if (!VerificaAcesso(kAcessoPagamentoAlto)) {
      Bipe();
      Alerta("Pagamento com valor inválido !", 0);
      return {};
    }
    return Adicionar_Pagamento(FContexto, Nova_Linha(a), 0);
  }
  const double maior = TextoParaValor(TConsulta(FDm.dbdados)
                                          .Texto({"select max(percentual_desconto_forma) as "
                                                  "maior_percentual_desconto_forma from formas "
                                                  "where percentual_desconto_forma>0",
                                                  {}}));
  // The lowest amount that could settle the sale with the best discount of any form. Net 100 and a
  // top discount of 10% give a floor of 90: 92 opens the discounted picker in mode 1, while 80 is
  // a part payment and goes the plain way.
  const double piso = maior == 0 ? liquido : liquido - liquido * maior / 100;
  TPgto l = Nova_Linha(a);
  if (a >= piso) {
    l.saida = a;
    l.valor_bruto = liquido;
    return Adicionar_Pagamento(FContexto, l, 1);
  }
  return Adicionar_Pagamento(FContexto, l, 0);
}

TPgto Tfrmpgto::Tecla_Letra(TCaractere Letra) {
  TControle& pgto = (*this)["edtpgto"];
  if (!(Valor_Digitado() > 0)) return {};
  pgto.Text = AjustaCasasDecimais(pgto.Text, FlagPath(FDm, "Considerar_duas_Casas_decimais"));
  const double a = Valor_Digitado();
  const bool limite =
      TextoParaBool(TConsulta(FDm.dbdados).Texto({"select Permitir_Troco_Alto from confignf", {}}));
  TPgto l = Nova_Linha(a);
  // Letters are matched in capitals; 32 is the distance between the two cases, so 'd' looks up D.
  l.atalho = std::string(1, static_cast<char>(Letra >= U'a' ? Letra - 32 : Letra));
  if (limite && a > Liquido_Mostrado() + kLimiteEnter) {
    if (!Autorizado_Secundario(kAcessoPagamentoAlto)) {
      Bipe();
      Alerta("Pagamento com valor inválido !", 0);
      return {};
    }
  }
  return Preencher_Pgto_Atalho(FDm, l);
}

void Tfrmpgto::Tecla_Acrescimo() {
  TControle& pgto = (*this)["edtpgto"];
  pgto.Text = AjustaCasasDecimais(pgto.Text, FlagPath(FDm, "Considerar_duas_Casas_decimais"));
  // The typed figure is taken as a percentage and must be read before the next call puts the
  // balance in the field. With a balance of 200, typing 5 and '+' shows 210; 0 removes the
  // surcharge.
  acrescimo_percentual = Valor_Digitado();
  Saldo_No_Pagamento();
  if (acrescimo_percentual > 0) {
    const double saldo = TextoParaValor((*this)["edtsaldo"].Text);
    (*this)["placa_encargo"].Visible = true;
    (*this)["placa_encargo"].FontColor = "red";
    (*this)["lbencargo"].Visible = true;
    (*this)["lbencargo"].FontColor = "yellow";
    (*this)["lbencargo"].Text = "Encargos " + Numero(acrescimo_percentual) + "%";
    (*this)["lbvalor"].Visible = true;
    (*this)["lbvalor"].FontColor = "yellow";
    (*this)["lbvalor"].Text =
        "R$ " + Aparado(FormataValor(saldo + saldo * acrescimo_percentual / 100));
  } else {
    Esconder_Encargo();
  }
  Mudou();
}

void Tfrmpgto::btformaClick(int Botao) {
  const std::string forma = (*this)["btforma" + std::to_string(Botao)].Text;
  const double a = Valor_Digitado();
  if (!(a > 0) || forma.empty()) return;
  const double liquido = Liquido_Mostrado();
  TPgto l = Nova_Linha(a);
  l.forma = forma;
  if (a <= liquido + kLimiteBotao) {
    const double p = TextoParaValor(
        TConsulta(FDm.dbdados)
            .Texto({"select percentual_desconto_forma from formas where descricao=:descricao",
                    {{"descricao", forma}}}));
    // Like the floor in Tecla_Enter but with this form's own discount: net 100 at 5% makes 95 the
    // least amount that spreads it over the items.
    const double piso = p == 0 ? liquido : liquido - liquido * p / 100;
    if (a >= piso) {
      l.saida = a;
      l.valor_bruto = liquido;
      Incluir_Linha_Pagamento(Adicionar_Pagamento(FContexto, l, 1));
    } else {
      Incluir_Linha_Pagamento(Adicionar_Pagamento(FContexto, l, 0));
    }
    return;
  }
  // Further above the net, a second user has to authorise the amount, and the line is then
  // completed without the form's discount.
  if (!Autorizado_Secundario(kAcessoPagamentoAlto)) {
    Bipe();
    Alerta("Pagamento com valor inválido !", 0);
    return;
  }
  Incluir_Linha_Pagamento(Adicionar_Pagamento(FContexto, l, 0));
}

void Tfrmpgto::btdesdobraClick(int Botao) {
  const int codigo = Plano_Do_Botao(Botao);
  const double a = Valor_Digitado();
  if (codigo < 1 || !(a > 0)) return;
  TPgto l;
  l.valor = a;
  Selecionar_Parcelamento(std::to_string(codigo), l);
}

void Tfrmpgto::btdescontoClick() {
  TControle& pgto = (*this)["edtpgto"];
  const double a = Valor_Digitado();
  // An amount has to fit the balance and stay below the net; a percentage has only to be below
  // 100. Zero is accepted as a percentage and clears an earlier discount on the total.
  const bool absoluto = !desconto_percentual && a > 0 &&
                        a <= TextoParaValor((*this)["edtsaldo"].Text) && a < Liquido_Mostrado();
  const bool percentual = desconto_percentual && a < 100;
  if (!absoluto && !percentual) {
    // The flag is cleared on each refusal, or the next F2 would read an amount as a percentage.
    desconto_percentual = false;
    Bipe();
    Alerta("Desconto não permitido !", 0);
    Saldo_No_Pagamento();
    Mudou();
    return;
  }
  if (!VerificaAcesso(kAcessoDescontoTotal)) {
    desconto_percentual = false;
    Bipe();
    Alerta("Usuário não autorizado a realizar a operação !", 0);
    return;
  }
  if (FPrincipal.Venda.Pagamentos_Tem_Convenio()) {
    desconto_percentual = false;
    Bipe();
    Alerta("Não é possível dar desconto no total em venda com forma de Pagamento do Convênio!", 0);
    return;
  }
  pgto.Text = AjustaCasasDecimais(pgto.Text, FlagPath(FDm, "Considerar_duas_Casas_decimais"));
  if (desconto_percentual) {
    // The percentage is of the gross, not of the net: 10 on a gross of 250 becomes 25.
    pgto.Text = Aparado(FormataValor(pagamentos.bruto * Valor_Digitado() / 100));
    desconto_percentual = false;
  }
  pagamentos.desconto = Valor_Digitado();
  pagamentos = Calcular_Pagamento(pagamentos);
  Mostrar();
  Saldo_No_Pagamento();
  if (pagamentos.saldo > 0) {
    SetFocus("edtpgto");
    return;
  }
  btokClick();
}

void Tfrmpgto::btclienteClick() {
  FPrincipal.SelecionaClienteVenda("", 1);
  (*this)["status_cliente"].Text = FPrincipal.Principal.Venda_cliente.nome;
  Mudou();
}

void Tfrmpgto::btokClick() {
  TControle& ok = (*this)["btok"];
  // The disabled button keeps a second call from closing the sale again while this one runs.
  if (!ok.Enabled) return;
  ok.Enabled = false;
  pagamentos.ok = true;
  pagamentos = Calcular_Pagamento(pagamentos);
  if (pagamentos.saldo > 0) {
    Bipe();
    Alerta2("Falta pagamento para completar a operação !",
            "R$ " + Aparado(FormataValor(pagamentos.saldo)), nullptr, 0);
    // Underpaid: the list is rebuilt from the lines just calculated and the button enabled again,
    // so the operator can go on paying.
    pagamentos = Carregar_Pagamentos(pagamentos);
    Mostrar();
    Saldo_No_Pagamento();
    ok.Enabled = true;
    SetFocus("edtpgto");
    return;
  }
  if (!FPrincipal.Venda.Pagamentos_Tem_Convenio() || pagamentos.desconto == 0) {
    Close(mrOk);
    return;
  }
  Bipe();
  Alerta("Não é possível dar desconto no total em venda com forma de Pagamento do Convênio!", 0);
  Mudou();
}

void Tfrmpgto::btcancelaClick() {
  pagamentos.ok = false;
  Close(mrCancel);
}

// Common ending of a payment line and of an instalment plan. The surcharge counts for one line, so
// it is reset here; once nothing is left to pay, the sale goes on to its finish without a press of
// OK.
void Tfrmpgto::Atualizar_Apos_Linha() {
  pagamentos = Calcular_Pagamento(pagamentos);
  Mostrar();
  Saldo_No_Pagamento();
  acrescimo_percentual = 0;
  Esconder_Encargo();
  if (pagamentos.saldo > 0) {
    SetFocus("edtpgto");
  } else {
    btokClick();
  }
}

void Tfrmpgto::Incluir_Linha_Pagamento(const TPgto& Linha) {
  executando = false;
  if (!Linha.ok) {
    Mudou();
    return;
  }
  Incluir_Linha_Lista(Linha);
  Atualizar_Apos_Linha();
}

void Tfrmpgto::Selecionar_Parcelamento(const std::string& Codigo, const TPgto& Linha) {
  TPrincipal& p = FPrincipal.Principal;
  // Instalments need an identified customer: a code of 1 or less asks for one, and if it is still
  // so afterwards the selection ends as cancelled.
  if (p.Venda_cliente.codigo <= 1) btclienteClick();
  std::string codigo = Codigo;
  // A plan button passes its code and skips the picker.
  if (p.Venda_cliente.codigo > 1 && codigo.empty()) {
    TPickerPlanos picker(FDm);
    const bool escolhido = picker.Executar();
    auto& planos = picker.Tabela();
    auto* f = planos.Active() && !planos.IsEmpty() ? planos.FindField("codigo") : nullptr;
    if (escolhido && f != nullptr && !f->IsNull()) {
      // The code and the waiver are taken before the table is reopened without a filter, which may
      // move it off the chosen plan.
      codigo = f->AsString();
      p.Desativar_Juros_no_Parcelamento = picker.cbjuros;
    }
    ReabreComFiltro(planos, "");
  }
  if (p.Venda_cliente.codigo > 1 && !codigo.empty()) {
    Aplicar_Parcelamento(static_cast<int>(TextoParaValor(codigo)), Linha.forma, Linha.valor);
    return;
  }
  Bipe();
  Alerta("Seleção cancelada pelo operador !", 0);
}

}  // namespace app
