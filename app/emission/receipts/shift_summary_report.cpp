/*
 * Gathers a shift's row, its movements and grouped sums, and lays them out as a band report.
 * RelatorioResumoTurno does the assembly: page header first, then the three memos from
 * Memos_Resumo_Turno, one detail band per movement and a closing total. Preview and PDF both start
 * from that report, so they share one layout and the same failure when the shift does not exist.
 * The queries run anew on each call; nothing is kept between calls.
 */
#include "app/emission/receipts/shift_summary_report.h"

#include <cstdio>
#include <sstream>

#include "app/core/base/display_rules.h"
#include "app/core/base/text_shaping.h"
#include "platform/balc_exception.h"
#include "platform/date_time.h"

namespace app {

namespace {

// Positions and sizes below are written in millimetres and multiplied by this once, inside the
// helpers or at the band height. Font sizes do not go through it.
constexpr double kMMResumo = fiscal::kRLUnidadesPorMM;

// The description comes from a display rule evaluated with the type as its only value; a type
// without a text gives an empty string. Memos and detail rows both use this, so they name an
// operation alike.
std::string Lancamento(long long tipo) {
  return TextoExibido("qrresumo_operacao_pdv", "desc_lancamento",
                      TLinhaValores{{"tipo_lancamento", static_cast<double>(tipo)}})
      .value_or(std::string());
}

// Takes millimetres and returns report units. The height is fixed at 5 mm, which is why the header
// rows at 30, 35, 40 and 45 touch without overlapping.
fiscal::TRLItem TextoResumo(double x, double y, double largura, const std::string& texto,
                            double tamanho = 9, bool negrito = false) {
  fiscal::TRLItem i;
  i.Tipo = fiscal::TRLTipoItem::Texto;
  i.Esquerda = x * kMMResumo;
  i.Topo = y * kMMResumo;
  i.Largura = largura * kMMResumo;
  i.Altura = 5 * kMMResumo;
  i.Texto = texto;
  i.Fonte.Tamanho = tamanho;
  i.Fonte.Negrito = negrito;
  return i;
}

// The lines are aligned by padding with blanks, so the memo needs a fixed-pitch font; a
// proportional one would break the columns. Its text starts empty and the item is set to wrap and
// grow, since the number of lines depends on the shift.
fiscal::TRLItem Memo(double y, const std::string& nome, const TLinhas& linhas) {
  fiscal::TRLItem m = TextoResumo(0, y, 190, "", 8);
  m.Nome = nome;
  m.Fonte.Nome = "Courier New";
  m.QuebraLinha = true;
  m.Cresce = true;
  // The break goes before a line, and only once there is text, so "a" and "b" become "a\nb" with
  // no trailing break.
  for (const auto& l : linhas) m.Texto += (m.Texto.empty() ? "" : "\n") + l;
  return m;
}

std::string Agora() {
  const auto d = platform::DecodeDateTime(platform::Now());
  char t[32];
  // The formatted date and time take 19 characters plus the terminator, well within the buffer.
  std::snprintf(t, sizeof t, "%02d/%02d/%04d %02d:%02d:%02d", d.day, d.month, d.year, d.hour,
                d.minute, d.second);
  return t;
}

}  // namespace

// Groups the same movements of the shift in three ways. The first two memos show entries less
// exits, so entries of 150 and exits of 30 print 120; the third keeps both sums apart. A null sum
// counts as 0, and a shift without movements leaves just the headings.
TMemosResumoTurno Memos_Resumo_Turno(long long turno) {
  TMemosResumoTurno m;
  const TParametrosSQL p = {{"turno", Inteiro64(turno)}};
  // The first column is 20 characters wide, as in the rule of equals signs; the padding in the
  // loop must change along with it.
  m.formas = {"    Forma / Moeda       Valor R$   ", "==================== =============="};
  for (const auto& r :
       LinhasDados({"select forma_pagamernto, sum(valor_entrada) entrada, sum(valor_saida) saida "
                    "from pdv1 where numero = :turno group by forma_pagamernto",
                    p}))
    m.formas.push_back(AlinhaEsquerda(r.Texto("forma_pagamernto"), 20) + " " +
                       TextoValor(r.Numero("entrada") - r.Numero("saida")));
  // Grouped by the type code, with the description looked up afterwards: two codes that share a
  // description still give two rows.
  m.operacoes = {"  Tipo de operação      Valor R$   ", "==================== =============="};
  for (const auto& r :
       LinhasDados({"select tipo_lancamento, sum(valor_entrada) entrada, sum(valor_saida) saida "
                    "from pdv1 where numero = :turno group by tipo_lancamento",
                    p}))
    m.operacoes.push_back(AlinhaEsquerda(Lancamento(r.Inteiro("tipo_lancamento")), 20) + " " +
                          TextoValor(r.Numero("entrada") - r.Numero("saida")));
  m.resumo_formas_operacoes = {
      "  Tipo de operação      Forma / Moeda       Entrada R$      Saída R$   ",
      "==================== ==================== ============== =============="};
  for (const auto& r :
       LinhasDados({"select forma_pagamernto, tipo_lancamento, sum(valor_entrada) entrada, "
                    "sum(valor_saida) saida "
                    "from pdv1 where numero = :turno group by forma_pagamernto, tipo_lancamento",
                    p}))
    m.resumo_formas_operacoes.push_back(
        AlinhaEsquerda(Lancamento(r.Inteiro("tipo_lancamento")), 20) + " " +
        AlinhaEsquerda(r.Texto("forma_pagamernto"), 20) + " " + TextoValor(r.Numero("entrada")) +
        " " + TextoValor(r.Numero("saida")));
  return m;
}

fiscal::TRLRelatorio RelatorioResumoTurno(long long turno, const TLogin& operador) {
  const auto turnos =
      LinhasDados({"select * from pdv where numero = :turno", {{"turno", Inteiro64(turno)}}});
  // Must come before front(), which is undefined on an empty list.
  if (turnos.empty())
    throw platform::EBalcException("Turno " + std::to_string(turno) + " não encontrado");
  // A reference into `turnos`, used again for the total at the end, so that list has to live as
  // long as the assembly.
  const TLinhaRecibo& t = turnos.front();
  const auto empresas = LinhasDados({"select * from sistema", {}});
  // Without a company row an empty one stands in: its texts read as empty, so the labels are
  // printed without values and the report still comes out.
  const TLinhaRecibo empresa = empresas.empty() ? TLinhaRecibo() : empresas.front();
  fiscal::TRLRelatorio r;
  r.Titulo = "Resumo do turno " + std::to_string(turno);
  r.Pagina.MargemSuperior = r.Pagina.MargemInferior = r.Pagina.MargemEsquerda =
      r.Pagina.MargemDireita = 10;

  fiscal::TRLBanda cabeca;
  cabeca.Nome = "cabecalho";
  cabeca.Tipo = fiscal::TRLTipoBanda::CabecalhoPagina;
  // Fits the last row exactly: it starts at 45 mm and is 5 mm high.
  cabeca.Altura = 50 * kMMResumo;
  cabeca.Adicionar(TextoResumo(0, 0, 130, empresa.Texto("fantasia"), 14, true));
  cabeca.Adicionar(TextoResumo(0, 6, 130, empresa.Texto("razao")));
  cabeca.Adicionar(TextoResumo(0, 11, 130,
                               "Endereço: " + empresa.Texto("endereco") + ", " +
                                   empresa.Texto("nro") + "   Bairro: " + empresa.Texto("bairro") +
                                   "   Cidade: " + empresa.Texto("cidade") +
                                   "   UF: " + empresa.Texto("uf")));
  cabeca.Adicionar(TextoResumo(
      0, 16, 130,
      "Telefone(s): " + empresa.Texto("telefone") + "   E-Mail: " + empresa.Texto("email")));
  // The moment the report is built, not a date of the shift.
  cabeca.Adicionar(TextoResumo(140, 0, 50, "Data.: " + Agora()));
  // The placeholder stays in the text, as the page number is not known while the report is being
  // built.
  cabeca.Adicionar(TextoResumo(140, 5, 50, "Página: {pagina}"));
  cabeca.Adicionar(TextoResumo(0, 23, 190, "R E S U M O   D E   T E R M I N A L", 12, true));
  cabeca.Adicionar(TextoResumo(0, 30, 60, "Número.: " + t.Texto("numero")));
  cabeca.Adicionar(TextoResumo(60, 30, 130, "Computador.: " + t.Texto("nome_do_computador")));
  cabeca.Adicionar(TextoResumo(0, 35, 60, "Abertura.: " + t.Texto("data_abertura")));
  cabeca.Adicionar(TextoResumo(60, 35, 60, "Hora.: " + t.Texto("hora_abertura")));
  cabeca.Adicionar(TextoResumo(0, 40, 60, "Fechamento.: " + t.Texto("data_fechamento")));
  cabeca.Adicionar(TextoResumo(60, 40, 60, "Hora.: " + t.Texto("hora_fechamento")));
  // The operator is the one of the login passed in; the shift row is not consulted for it.
  cabeca.Adicionar(TextoResumo(0, 45, 190,
                               "Operador.: " + std::to_string(operador.Usuario_principal_codigo) +
                                   " " + operador.Usuario_principal_Nome));
  r.Adicionar(std::move(cabeca));

  const TMemosResumoTurno memos = Memos_Resumo_Turno(turno);
  fiscal::TRLBanda titulo;
  titulo.Nome = "titulo";
  titulo.Tipo = fiscal::TRLTipoBanda::Titulo;
  titulo.Altura = 20 * kMMResumo;
  titulo.Dividir = true;
  titulo.Adicionar(TextoResumo(0, 0, 190, "Detalhamento dos valores em caixa", 10, true));
  titulo.Adicionar(Memo(6, "formas", memos.formas));
  r.Adicionar(std::move(titulo));
  // The pairs hold pointers into `memos`, which avoids copying the lines but requires it to
  // outlive the loop.
  for (const auto& [nome, linhas] :
       {std::pair{"operacoes", &memos.operacoes},
        std::pair{"resumo_formas_operacoes", &memos.resumo_formas_operacoes}}) {
    fiscal::TRLBanda b;
    b.Nome = nome;
    b.Tipo = fiscal::TRLTipoBanda::Titulo;
    b.Altura = 12 * kMMResumo;
    b.Dividir = true;
    b.Adicionar(Memo(2, nome, *linhas));
    r.Adicionar(std::move(b));
  }
  for (const auto& m :
       LinhasDados({"select * from pdv1 where numero = :turno", {{"turno", Inteiro64(turno)}}})) {
    fiscal::TRLBanda b;
    b.Tipo = fiscal::TRLTipoBanda::Detalhe;
    b.Altura = 5 * kMMResumo;
    // The columns span the 190 mm of the header with 1 mm between them: 0 to 18, 19 to 39, 40 to
    // 56, and so on until 164 to 190. Widening one means moving those to its right.
    b.Adicionar(TextoResumo(0, 0, 18, m.Texto("cupom_numero"), 8));
    b.Adicionar(TextoResumo(19, 0, 20, m.Texto("data"), 8));
    b.Adicionar(TextoResumo(40, 0, 16, m.Texto("hora"), 8));
    b.Adicionar(TextoResumo(57, 0, 24, ValorAparado(m.Numero("valor_entrada")), 8));
    b.Adicionar(TextoResumo(82, 0, 35, m.Texto("forma_pagamernto"), 8));
    b.Adicionar(TextoResumo(118, 0, 45, Lancamento(m.Inteiro("tipo_lancamento")), 8));
    b.Adicionar(TextoResumo(164, 0, 26, ValorAparado(m.Numero("valor_saida")), 8));
    r.Adicionar(std::move(b));
  }
  fiscal::TRLBanda s;
  s.Tipo = fiscal::TRLTipoBanda::Sumario;
  s.Altura = 8 * kMMResumo;
  // This is the total stored in the shift row, not a sum of the movements listed above.
  s.Adicionar(
      TextoResumo(120, 1, 70, "Valor total R$ " + ValorAparado(t.Numero("total")), 10, true));
  r.Adicionar(std::move(s));
  return r;
}

void Imprimir_Resumo_Turno(long long turno, const TLogin& operador) {
  fiscal::TRLRelatorio r = RelatorioResumoTurno(turno, operador);
  // The engine receives the address of the local report, which therefore has to stay alive through
  // the call.
  fiscal::MotorRelatorios().Imprimir({&r}, {.Impressora = {},
                                            .Copias = 1,
                                            .MostrarDialogo = false,
                                            .MostrarProgresso = false,
                                            .Visualizar = true,
                                            .TituloJob = r.Titulo});
}

std::string PDF_Resumo_Turno(long long turno, const TLogin& operador) {
  fiscal::TRLRelatorio r = RelatorioResumoTurno(turno, operador);
  std::ostringstream pdf;
  fiscal::MotorRelatorios().GerarPDF(
      {&r},
      {.Titulo = r.Titulo, .PalavrasChave = {}, .Criador = "Balcora", .Assunto = {}, .Autor = {}},
      pdf);
  // The string holds the raw bytes of the PDF, zero bytes included, so its size must be used and
  // not a C string length.
  return pdf.str();
}

}  // namespace app
