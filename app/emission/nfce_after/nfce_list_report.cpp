/*
 * Builds a band report of the NFC-e transmitted and not cancelled in a period and writes it to a
 * PDF. Relatorio_CFOP_NFCe drives the work: it sums the items by CFOP first, then hands the grand
 * total and the summary lines, already as text, to Tqrlistanfce, which reads the notes itself. The
 * total comes from the item rows, while the amount on a note's line is its total_vl_prod. The two
 * queries repeat the same period and state conditions, and must be changed together to go on
 * describing the same notes.
 */
#include "app/emission/nfce_after/nfce_list_report.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/emission/nfce/nfce_rows.h"

namespace app {

namespace {

constexpr double kMM = fiscal::kRLUnidadesPorMM;

std::string DataCurta(platform::TDateTime valor) {
  const auto p = platform::DecodeDateTime(valor);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", p.day, p.month, p.year);
  return texto;
}

// Takes position and width in millimetres, relative to the band, and scales them to the engine's
// units. The height is fixed at 4.5 mm, which fits the 5 mm detail band.
fiscal::TRLItem Rotulo(double x, double y, double largura, const std::string& texto,
                       double tamanho = 8, bool negrito = false,
                       fiscal::TRLAlinhamento alinhamento = fiscal::TRLAlinhamento::Esquerda) {
  fiscal::TRLItem item;
  item.Tipo = fiscal::TRLTipoItem::Texto;
  item.Esquerda = x * kMM;
  item.Topo = y * kMM;
  item.Largura = largura * kMM;
  item.Altura = 4.5 * kMM;
  item.Texto = texto;
  item.Fonte.Tamanho = tamanho;
  item.Fonte.Negrito = negrito;
  item.Alinhamento = alinhamento;
  return item;
}

// Drops the time of day from both ends, so the whole last day counts whatever hour ate carries.
// The names de and ate must match the placeholders of both queries.
TParametrosSQL Periodo(platform::TDateTime de, platform::TDateTime ate) {
  return {{"de", TDataSQL{std::floor(de)}}, {"ate", TDataSQL{std::floor(ate)}}};
}

}  // namespace

TResumoCFOP Resumo_CFOP_NFCe(Tdm& dm, platform::TDateTime de, platform::TDateTime ate) {
  const auto linhas = LerLinhasNFCe(
      dm.dbdados,
      {"select nfce1.cfop cfop,sum(nfce1.qtde*nfce1.valor_liquido_unitario) total,"
       "sum(nfce1.qtde) qtde from nfce1,nfce where nfce1.numero=nfce.numero and "
       "nfce.nfce_data_emissao>=:de and nfce.nfce_data_emissao<=:ate and "
       "nfce.NFCe_Transmitida=true and (nfce.nfce_cancelada is null or nfce.nfce_cancelada=false) "
       "and nfce1.qtde>0 group by nfce1.cfop order by cfop",
       Periodo(de, ate)});
  TResumoCFOP resumo;
  // Returns before the headings are added, so a period without items prints no empty table.
  if (linhas.empty()) return resumo;
  resumo.linhas = {"CFOP    Qt.Venda R$     Total R$   ", "====  ============== =============="};
  for (const auto& l : linhas) {
    const std::string total = FormataValor(l.Numero("total"));
    resumo.linhas.push_back(l.Texto("cfop") + " " + FormataValor(l.Numero("qtde")) + " " + total);
    // Adds the amount as printed, not as computed, so the grand total equals the sum of the lines
    // shown. Were two decimals printed, two lines of 1.004 would show 1.00 each and total 2.00,
    // not 2.01.
    resumo.total += TextoParaValor(total);
  }
  return resumo;
}

fiscal::TRLRelatorio Tqrlistanfce(Tdm& dm, platform::TDateTime de, platform::TDateTime ate,
                                  const std::string& titulo, const std::string& total_bruto,
                                  const std::vector<std::string>& obs) {
  const TLinhaNFCe s = LerTabelaUnica(dm.dbdados, "sistema");
  fiscal::TRLRelatorio r;
  r.Titulo = titulo;
  r.Pagina.MargemSuperior = 10;
  r.Pagina.MargemInferior = 10;
  r.Pagina.MargemEsquerda = 10;
  r.Pagina.MargemDireita = 10;

  fiscal::TRLBanda cabecalho;
  cabecalho.Nome = "cabecalho";
  cabecalho.Tipo = fiscal::TRLTipoBanda::CabecalhoPagina;
  cabecalho.Altura = 40 * kMM;
  cabecalho.Adicionar(Rotulo(0, 0, 150, s.Texto("fantasia"), 12, true));
  cabecalho.Adicionar(
      Rotulo(150, 0, 40, "Página {pagina}", 8, false, fiscal::TRLAlinhamento::Direita));
  cabecalho.Adicionar(Rotulo(0, 6, 190, s.Texto("razao")));
  // Joins the parts that are filled in with " - ". City and state are joined beforehand, so with
  // both empty they leave a lone "/", which is skipped too.
  std::string endereco;
  for (const std::string& parte : {s.Texto("endereco_completo"), s.Texto("bairro"),
                                   s.Texto("cidade") + "/" + s.Texto("uf"), s.Texto("telefone")})
    if (!parte.empty() && parte != "/") endereco += (endereco.empty() ? "" : " - ") + parte;
  cabecalho.Adicionar(Rotulo(0, 11, 190, endereco));
  cabecalho.Adicionar(Rotulo(0, 16, 190, "CNPJ: " + s.Texto("cnpj") + "   IE: " + s.Texto("ie")));
  cabecalho.Adicionar(Rotulo(0, 23, 190, titulo, 10, true));
  // Left edge and width in millimetres: a column begins where the one before ends, up to 172 + 18
  // = 190. The detail lines below repeat these numbers, so a column is moved in both places.
  const struct {
    double x, largura;
    const char* texto;
  } colunas[] = {{0, 28, "Emitida em"}, {28, 18, "Número"},      {46, 78, "Chave da NFCe"},
                 {124, 22, "Valor"},    {146, 26, "CPF / CNPJ"}, {172, 18, "Situação"}};
  for (const auto& c : colunas) cabecalho.Adicionar(Rotulo(c.x, 32, c.largura, c.texto, 8, true));
  r.Adicionar(std::move(cabecalho));

  const auto notas = LerLinhasNFCe(
      dm.dbdados,
      {"select nfce_data_emissao,nfce_hora_emissao,nfce_numero,total_vl_prod,NFCE_Chave,"
       "destinatario_codigo,nfce_cancelada from nfce where nfce_data_emissao>=:de and "
       "nfce_data_emissao<=:ate and NFCe_Transmitida=true and (nfce_cancelada is null or "
       "nfce_cancelada=false) order by nfce_numero",
       Periodo(de, ate)});
  int n = 0;
  for (const auto& nota : notas) {
    fiscal::TRLBanda detalhe;
    detalhe.Nome = "detalhe" + std::to_string(++n);
    detalhe.Tipo = fiscal::TRLTipoBanda::Detalhe;
    detalhe.Altura = 5 * kMM;
    // The first five characters of the hour leave out the seconds: "14:05:09" prints as "14:05".
    detalhe.Adicionar(Rotulo(
        0, 0, 28,
        nota.Texto("nfce_data_emissao") + " " + nota.Texto("nfce_hora_emissao").substr(0, 5), 7));
    detalhe.Adicionar(Rotulo(28, 0, 18, nota.Texto("nfce_numero"), 7));
    detalhe.Adicionar(Rotulo(46, 0, 78, nota.Texto("NFCE_Chave"), 7));
    detalhe.Adicionar(Rotulo(124, 0, 22, FormataValor(nota.Numero("total_vl_prod")), 7, false,
                             fiscal::TRLAlinhamento::Direita));
    // One lookup per note; a customer without a row leaves the cell blank and the note stays in
    // the list.
    const auto cliente =
        LerLinhaNFCe(dm.dbdados, {"select cnpj from cliente where codigo=:c",
                                  {{"c", std::int64_t{nota.Inteiro("destinatario_codigo")}}}});
    detalhe.Adicionar(Rotulo(146, 0, 26, cliente ? cliente->Texto("cnpj") : std::string(), 7));
    // Constant because the query lets through only transmitted notes that are not cancelled.
    detalhe.Adicionar(Rotulo(172, 0, 18, "Transmitida", 7));
    r.Adicionar(std::move(detalhe));
  }

  fiscal::TRLBanda sumario;
  sumario.Nome = "sumario";
  sumario.Tipo = fiscal::TRLTipoBanda::Sumario;
  // Grows with the lines it must hold. Three lines give 12 + 4 * 3 = 24 mm; they start at 9, 13
  // and 17 mm, and the last ends at 21.5.
  sumario.Altura = (12 + 4.0 * static_cast<double>(obs.size())) * kMM;
  sumario.Adicionar(Rotulo(100, 2, 24, "Total R$", 9, true));
  fiscal::TRLItem total = Rotulo(124, 2, 30, total_bruto, 9, true, fiscal::TRLAlinhamento::Direita);
  total.Nome = "total_bruto";
  sumario.Adicionar(total);
  double y = 9;
  for (const auto& linha : obs) {
    fiscal::TRLItem item = Rotulo(0, y, 190, linha, 8);
    item.Nome = "obs";
    // A fixed-width font, since the summary's columns are lined up with spaces.
    item.Fonte.Nome = "Courier New";
    sumario.Adicionar(item);
    y += 4;
  }
  r.Adicionar(std::move(sumario));
  return r;
}

bool Relatorio_CFOP_NFCe(Tdm& dm, const std::string& arquivo, platform::TDateTime de,
                         platform::TDateTime ate) {
  const TResumoCFOP resumo = Resumo_CFOP_NFCe(dm, de, ate);
  try {
    // The amount as the total label shows it, without the padding.
    std::string total = FormataValor(resumo.total);
    total.erase(0, total.find_first_not_of(' '));
    fiscal::TRLRelatorio r = Tqrlistanfce(
        dm, de, ate,
        "Relação de NFCe emitidas de " + DataCurta(de) + " a " + DataCurta(ate) + " Modelo 65",
        total, resumo.linhas);
    // Opened after the report is built, so a query that fails there leaves an earlier file of this
    // name as it was. Binary mode keeps the PDF's bytes unchanged.
    std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
    fiscal::MotorRelatorios().GerarPDF(
        {&r},
        {.Titulo = r.Titulo, .PalavrasChave = {}, .Criador = "Balcora", .Assunto = {}, .Autor = {}},
        saida);
    // Brings a write error still hidden in the buffer into the stream's state before that state
    // becomes the result.
    saida.flush();
    return static_cast<bool>(saida);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace app
