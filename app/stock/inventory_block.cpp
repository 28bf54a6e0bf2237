/*
 * Works out each product's stock and value at a date and exports the result as a text file. The
 * screen's button or Enter key starts a run, which reads the later counts, fetches the grouped
 * movements, walks the products and builds one row for each. The rows then go to the local work
 * table, to the list kept by the form and to the file, in that order. Window messages are
 * processed during the run, so a running flag blocks a second start and closing the screen until
 * it ends.
 */
#include "app/stock/inventory_block.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/core/base/app_errors.h"
#include "app/core/base/date_routines.h"
#include "app/core/base/utf8_chars.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_context.h"
#include "app/products/product_keys.h"
#include "app/stock/inventory_aggregates.h"
#include "engine/client/components/rovida_query.h"
#include "platform/rounding.h"

namespace app {

namespace {

// A number with that many decimals and a decimal comma, no grouping.
std::string Decimal(double Valor, int Casas) {
  // Rounds before printing, so that snprintf does not choose the last digit, then swaps the point
  // for a comma: 1234.5 with two decimals gives "1234,50". If the locale already prints a comma,
  // the swap finds nothing to change.
  double v = platform::RoundABNT(Valor, Casas);
  if (v == 0) v = 0;  // never "-0,00"
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.*f", Casas, v);
  std::string s = texto;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// Pads day and month to two digits: 5 March 2024 gives "05032024".
std::string DDMMYYYY(platform::TDateTime Data) {
  const auto p = platform::DecodeDateTime(Data);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d%02d%04d", p.day, p.month, p.year);
  return texto;
}

// The file is single-byte: each character its Latin-1 byte ("?" past it).
std::string UmByte(const std::string& Texto) {
  // Walks characters, not UTF-8 bytes, so "ç" (U+00E7) becomes the single byte E7 and the euro
  // sign (U+20AC) becomes "?".
  std::string bytes;
  for (const std::uint32_t c : Caracteres(Texto)) bytes += c < 256 ? static_cast<char>(c) : '?';
  return bytes;
}

// Reads a null column as 0. Where null must mean something else, as with the tax columns, the
// caller tests for it first.
double Numero(rovida::TROVIDAQuery& q, const char* Coluna) {
  auto& f = q.FieldByName(Coluna);
  return f.IsNull() ? 0.0 : f.AsFloat();
}

}  // namespace

std::string NomeArquivoBlocoH(platform::TDateTime Data) {
  return "blocoh" + DDMMYYYY(Data) + ".txt";
}

// Builds the lines in a list first, because the closing line needs their count. Without rows only
// the opening line, marked 1, and the closing line are written.
std::string TextoBlocoH(platform::TDateTime Data, bool MudaModalidade,
                        const std::vector<TLinhaBlocoH>& Linhas) {
  std::vector<std::string> l;
  if (Linhas.empty()) {
    l.push_back("|H001|1|");
  } else {
    l.push_back("|H001|0|");
    double total = 0;
    // Adds the totals as rounded for their own lines, so the header total equals the sum of the
    // printed values.
    for (const auto& r : Linhas) total += platform::RoundABNT(r.valor_total, 2);
    l.push_back("|H005|" + DDMMYYYY(Data) + "|" + Decimal(total, 2) + "|" +
                (MudaModalidade ? "04" : "01") + "|");
    for (const auto& r : Linhas) {
      l.push_back("|H010|" + std::to_string(r.codigo) + "|" + r.un + "|" + Decimal(r.qtde, 3) +
                  "|" + Decimal(r.valor, 6) + "|" + Decimal(r.valor_total, 2) + "|0|||||");
      // A product without a tax row has an empty cst and gets only its H010 line.
      if (MudaModalidade && !r.cst.empty())
        l.push_back("|H020|" + r.cst + "|" + Decimal(r.base_calc, 2) + "|" + Decimal(r.vl_icms, 2) +
                    "|");
    }
  }
  // The closing line counts itself: one product without a tax line gives H001, H005 and H010, so
  // H990 says 4; an empty block says 2.
  l.push_back("|H990|" + std::to_string(l.size() + 1) + "|");
  std::string texto;
  for (const auto& linha : l) texto += linha + "\r\n";
  return texto;
}

Tfrmblocoh::Tfrmblocoh(TPrincipal& Principal)
    : TFormulario("Tfrmblocoh", "Bloco H"),
      edtdtfvendas(Adicionar("edtdtfvendas", TTipoControle::MaskEdit)),
      cbmudamodalidade(Adicionar("cbmudamodalidade", TTipoControle::CheckBox)),
      btprocessarcupomgeral(Adicionar("btprocessarcupomgeral", TTipoControle::Button)),
      FPrincipal(Principal) {
  Adicionar("lbtitulo", TTipoControle::Label).Text = "Bloco H";
  edtdtfvendas.Hint = "Data:";
  Adicionar("btperiodo", TTipoControle::Button).Text = "...";
  (*this)["btperiodo"].OnClick = [this] { btperiodoClick(); };
  btprocessarcupomgeral.Text = "Processar";
  btprocessarcupomgeral.OnClick = [this] { btprocessarcupomgeralClick(); };
  cbmudamodalidade.Text = "Mudança de Simples Nacional para Modalidade Geral";
  Adicionar("btvoltar", TTipoControle::Button).Text = "ESC - Voltar";
  (*this)["btvoltar"].OnClick = [this] { FecharPeloUsuario(); };
  // An invalid date is replaced by today's when the field loses focus.
  edtdtfvendas.OnExit = [this] {
    if (!DataValida(edtdtfvendas.Text)) edtdtfvendas.Text = DataTexto(platform::Now());
  };
  FNavegacao = std::make_unique<TNavegacao>(*this, std::vector<std::string>{"edtdtfvendas"});
  // The date is the only field in the navigation, so Enter there starts the run at once.
  FNavegacao->AoEnter = [this](const std::string&) { btprocessarcupomgeralClick(); };
  FNavegacao->Ligar([this] { FecharPeloUsuario(); });
}

// Defined here because the header only declares TNavegacao, and unique_ptr needs the complete type
// to delete it.
Tfrmblocoh::~Tfrmblocoh() = default;

void Tfrmblocoh::FormActivate() {
  edtdtfvendas.Text = DataTexto(platform::Now());
  SetFocus(edtdtfvendas);
}

void Tfrmblocoh::btperiodoClick() {
  const TPeriodo periodo = SelecionaPeriodo(platform::Now());
  // The block describes a single day, so only the end of the chosen period is used.
  if (periodo.definido) edtdtfvendas.Text = DataTexto(periodo.fim);
}

void Tfrmblocoh::FecharPeloUsuario() {
  // The run still uses the screen.
  if (FExecutando) return;
  Close(mrCancel);
}

void Tfrmblocoh::btprocessarcupomgeralClick() {
  // Messages are processed during a run, so a second click can arrive before the first one
  // returns.
  if (FExecutando) return;
  (*this)["lbtitulo"].Text = "Aguarde! Bloco H sendo gerado...";
  for (const char* nome : {"edtdtfvendas", "btperiodo", "btprocessarcupomgeral"})
    (*this)[nome].Visible = false;
  SetFocus("btvoltar");
  Mudou();
  const auto data = LerData(Aparar(edtdtfvendas.Text));
  // Text that cannot be read as a date falls back to today, with the time of day cut off.
  SA_Processar_histprico_Prod(data ? *data : std::floor(platform::Now()));
}

// Starts from a known stock and undoes the movements after Data: purchases are taken off, sales
// and write-offs are added back. The known stock is a count on the date, else the first count
// after it, else the present quantity.
void Tfrmblocoh::SA_Processar_histprico_Prod(platform::TDateTime Data) {
  // Clears the running flag on every way out, exceptions included; otherwise a failed run would
  // leave the screen impossible to close.
  struct TEmExecucao {
    bool& f;
    ~TEmExecucao() { f = false; }
  } em_execucao{FExecutando};
  FExecutando = true;
  // Date values carry the time as a fraction, so whole days are needed for the equality test
  // against the count dates below.
  Data = std::floor(Data);
  Tdm& D = FPrincipal.Dados();
  const bool muda = cbmudamodalidade.Checked;
  Gravar_log("BLOCO H - ate " + DataTexto(Data));
  const platform::TDateTime hoje = std::floor(platform::Now());
  TTrabalhadoresBlocoH trabalhadores(D, FPrincipal.Opcoes().Senhas, Paralelo);
  // The product list stays open during the whole walk, so the lookups made for each product use
  // the second query object.
  TConsulta produtos(D.dbdados);
  TConsulta c(D.dbdados);
  // The counts on or after the date, each product's first of each.
  std::map<int, double> contado_no_dia;
  std::map<int, std::pair<platform::TDateTime, double>> contado_depois;
  {
    auto& q = c.Abrir(
        {"select numero,codigo,data,qtde_anterior,qtde_atual from inventario where data>=:data "
         "order by numero",
         {{"data", TDataSQL{Data}}}});
    for (; !q.Eof(); q.Next()) {
      if (q.FieldByName("codigo").IsNull() || q.FieldByName("data").IsNull()) continue;
      const int codigo = q.FieldByName("codigo").AsInteger();
      const platform::TDateTime dia = std::floor(q.FieldByName("data").AsDateTime());
      if (dia == Data) {
        // emplace keeps an existing entry, and the rows come in order of numero, so the
        // lowest-numbered count of the day wins.
        contado_no_dia.emplace(codigo, Numero(q, "qtde_atual"));
      } else {
        auto it = contado_depois.find(codigo);
        // The strict comparison keeps the earliest day and, within one day, the lowest-numbered
        // count. The quantity kept is the one before the count, as the count's own correction is
        // not a movement to undo.
        if (it == contado_depois.end() || dia < it->second.first)
          contado_depois[codigo] = {dia, Numero(q, "qtde_anterior")};
      }
    }
    q.Close();
  }
  // The movements up to today of every product at once; a product counted
  // after the date has its own, up to that count.
  const TAgregadosGeraisBlocoH gerais = trabalhadores.CalcularTodos(Data, hoje);
  // Supplies the value for a product missing from a map: -1 for the price, 0 for the quantities.
  const auto de = [](const std::map<int, double>& m, int codigo, double padrao) {
    const auto it = m.find(codigo);
    return it == m.end() ? padrao : it->second;
  };
  std::vector<TLinhaBlocoH> linhas;
  auto& p =
      produtos.Abrir({"select codigo,un,qtde,venda from produtos where apagado is null or "
                      "apagado=false order by codigo",
                      {}});
  for (; !p.Eof(); p.Next()) {
    const int codigo = p.FieldByName("codigo").AsInteger();
    const TValorSQL cod = std::int64_t{codigo};
    const double venda = Numero(p, "venda");
    double estoque = Numero(p, "qtde");
    // The price depends only on sales before Data, so the grouped value also serves products that
    // were counted on the date.
    double valor = de(gerais.valor_produto, codigo, -1);
    if (const auto dia = contado_no_dia.find(codigo); dia != contado_no_dia.end()) {
      // The day's posted purchases come off the counted quantity: a count of 50 with 10 bought
      // that day gives 40.
      estoque = dia->second;
      auto& compras =
          c.Abrir({"select qtde from compra1 where codigo=:codigo and compra_baixada=true and "
                   "data_compra=:data",
                   {{"codigo", cod}, {"data", TDataSQL{Data}}}});
      for (; !compras.Eof(); compras.Next()) estoque -= Numero(compras, "qtde");
      compras.Close();
    } else if (const auto depois = contado_depois.find(codigo); depois != contado_depois.end()) {
      // The first count after the date stands for the stock it found.
      estoque = depois->second.second;
      // The grouped sums run up to today, so this product needs its own, ending at its count.
      // Example: the count found 20, and since Data 5 were bought, 12 sold and 1 lost, so the
      // stock was 20 - 5 + 12 + 1 = 28.
      const TAgregadosBlocoH a = trabalhadores.Calcular(codigo, Data, depois->second.first);
      valor = a.valor_produto;
      estoque = estoque - a.qtde_compra + a.qtde_venda + a.qtde_perda;
    } else {
      estoque = estoque - de(gerais.qtde_compra, codigo, 0) + de(gerais.qtde_venda, codigo, 0) +
                de(gerais.qtde_perda, codigo, 0);
    }
    // Catches both -1 for no sale and 0 for a failed query, and puts the product's sale price in
    // their place.
    if (!(valor > 0)) valor = venda;
    TLinhaBlocoH linha;
    linha.codigo = codigo;
    linha.un = p.FieldByName("un").IsNull() ? std::string{} : p.FieldByName("un").AsString();
    if (muda) {
      auto& icms = c.Abrir(
          {"select cst_icms,red_bc,icms from prod6 where codigo=:codigo", {{"codigo", cod}}});
      if (!icms.Eof()) {
        linha.cst = icms.FieldByName("cst_icms").IsNull() ? std::string{}
                                                          : icms.FieldByName("cst_icms").AsString();
        // The tax is worked out on the unit price, not on the row's total. Example: a price of 100
        // with red_bc 40 gives a base of 60, and icms 18 on it gives 10.80. A null red_bc leaves
        // the price whole.
        const double base = icms.FieldByName("red_bc").IsNull()
                                ? valor
                                : valor - valor * (Numero(icms, "red_bc") / 100);
        linha.base_calc = platform::RoundABNT(base, 2);
        linha.vl_icms = icms.FieldByName("icms").IsNull()
                            ? 0
                            : platform::RoundABNT(base * Numero(icms, "icms") / 100, 2);
      }
      icms.Close();
    }
    // A stock between 0 and 1 (a weighed product) is inventoried as it is.
    linha.qtde = estoque > 0 ? estoque : 0;
    linha.valor = valor;
    linha.valor_total = platform::RoundABNT(linha.qtde * valor, 2);
    linhas.push_back(std::move(linha));
    // Keeps the window responding during a long list; the running flag makes this safe against a
    // second run.
    Dialogs().ProcessMessages();
  }
  p.Close();
  // The work table holds the run's rows.
  EmTransacao(D.dblocal, [&] {
    TConsulta l(D.dblocal);
    l.Executar({"delete from blocoh", {}});
    for (const auto& r : linhas)
      l.Executar(
          {"insert into blocoh (codigo,un,qtde,valor,valor_total,cst,base_calc,vl_icms) values "
           "(:codigo,:un,:qtde,:valor,:total,:cst,:base,:icms)",
           {{"codigo", std::int64_t{r.codigo}},
            {"un", r.un},
            {"qtde", r.qtde},
            {"valor", r.valor},
            {"total", r.valor_total},
            {"cst", r.cst},
            {"base", r.base_calc},
            {"icms", r.vl_icms}}});
  });
  // Set after the work table is filled and before the file is written, so a file error still
  // leaves the table and this list holding the new run.
  FLinhas = linhas;
  const std::string pasta = FPrincipal.Opcoes().PastaTrabalho;
  const std::string nome = NomeArquivoBlocoH(Data);
  const std::filesystem::path caminho = std::filesystem::path(pasta) / nome;
  {
    // Binary mode keeps the CR LF pairs as built, since text mode on Windows would add another CR.
    // An existing file for the same date is replaced.
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    const std::string bytes = UmByte(TextoBlocoH(Data, muda, linhas));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that cannot be opened leaves the stream failed, so the run ends with an error and not
    // with the export message.
    if (!f) throw EInOutError("Não foi possível gravar o arquivo " + caminho.string());
  }
  Alerta("Os dados foram exportados para " + pasta + "/" + nome, 0);
}

}  // namespace app
