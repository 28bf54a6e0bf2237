/*
 * Turns the rows of tblprod into a landscape PDF and queues it on a printer. ListagemDoEstoque
 * drives the work: RelatorioDoEstoque builds the bands in page order, with the shop's data from
 * sistema and the closing sums from TotaisDoEstoque, then the report engine renders them to memory
 * and the spooler receives the bytes. The product table is shared with its other users, so each
 * pass over it saves a bookmark and returns to it.
 */
#include "app/products/product_listing.h"

#include <sstream>

#include "app/core/base/date_routines.h"
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/startup/shop_query.h"
#include "engine/client/components/rovida_table.h"
#include "fiscal/print/base/band_report.h"
#include "platform/spool/spool_sink.h"

namespace app {

namespace {

fiscal::TRLItem Texto(double esquerda, double topo, double largura, const std::string& texto,
                      double tamanho = 7, bool negrito = false,
                      fiscal::TRLAlinhamento alinhamento = fiscal::TRLAlinhamento::Esquerda) {
  fiscal::TRLItem i;
  i.Tipo = fiscal::TRLTipoItem::Texto;
  i.Esquerda = esquerda;
  i.Topo = topo;
  i.Largura = largura;
  // The height follows the font: size 7 gives 11.2 units.
  i.Altura = tamanho * 1.6;
  i.Texto = texto;
  i.Fonte.Tamanho = tamanho;
  i.Fonte.Negrito = negrito;
  i.Alinhamento = alinhamento;
  return i;
}

fiscal::TRLItem Linha(double topo, double largura) {
  fiscal::TRLItem i;
  i.Tipo = fiscal::TRLTipoItem::Linha;
  i.Topo = topo;
  i.Largura = largura;
  i.Altura = 0;
  return i;
}

// One printed column: its heading, its relative width, and whether heading and values are aligned
// to the right.
struct TColunaListagem {
  const char* titulo;
  double largura;
  bool direita;
};
// The columns across the landscape page's width, in design units.
constexpr TColunaListagem kColunas[] = {
    {"Código", 40, true},      {"Referência", 70, false},
    {"Cód.Barras", 85, false}, {"Descrição do produto", 230, false},
    {"UN", 22, false},         {"Marca / Fábrica", 90, false},
    {"NCM / SH", 55, false},   {"CEST", 50, false},
    {"Estoque", 60, true},     {"Custo R$", 60, true},
    {"Preço R$", 60, true},    {"Tot.Custo R$", 70, true},
};

fiscal::TRLBanda Banda(std::string nome, fiscal::TRLTipoBanda tipo, double altura) {
  fiscal::TRLBanda b;
  b.Nome = std::move(nome);
  b.Tipo = tipo;
  b.Altura = altura;
  return b;
}

}  // namespace

std::pair<double, double> TotaisDoEstoque(TProdutos& produtos) {
  auto& prod = produtos.tblprod();
  if (!prod.Active()) prod.Open();
  const auto marca = prod.GetBookmark();
  double custo = 0, venda = 0;
  for (prod.First(); !prod.Eof(); prod.Next()) {
    const double qtde = NumeroCampo(prod, "qtde");
    // Zero and negative stock stays out of both sums: 3 units at cost 2,00 and price 5,00 add 6,00
    // and 15,00, while -4 units add nothing.
    if (!(qtde > 0)) continue;
    custo += qtde * NumeroCampo(prod, "custo");
    venda += qtde * NumeroCampo(prod, "venda");
  }
  // An empty table has no row to return to.
  if (!prod.IsEmpty()) prod.GotoBookmark(marca);
  return {custo, venda};
}

fiscal::TRLRelatorio RelatorioDoEstoque(TProdutos& produtos) {
  using fiscal::TRLAlinhamento;
  fiscal::TRLRelatorio r;
  r.Titulo = "Listagem de produtos do estoque";
  r.Pagina.LarguraMM = 297;
  r.Pagina.AlturaMM = 210;
  r.Pagina.MargemSuperior = r.Pagina.MargemInferior = 8;
  r.Pagina.MargemEsquerda = r.Pagina.MargemDireita = 8;
  // Read only after the page size and margins are set, since it depends on them.
  const double largura = r.Pagina.LarguraUtil();

  std::string fantasia, razao, endereco, bairro, cidade, uf, fone, cnpj, ie;
  {
    TConsulta c(produtos.dm.dbdados);
    auto& q = c.Abrir({"select * from sistema", {}});
    fantasia = TextoCampo(q, "fantasia");
    razao = TextoCampo(q, "razao");
    endereco = TextoCampo(q, "endereco_completo");
    // The short address is used only when the complete one is empty.
    if (endereco.empty()) endereco = TextoCampo(q, "endereco");
    bairro = TextoCampo(q, "bairro");
    cidade = TextoCampo(q, "cidade");
    uf = TextoCampo(q, "uf");
    fone = TextoCampo(q, "telefone");
    cnpj = TextoCampo(q, "cnpj");
    ie = TextoCampo(q, "ie");
    q.Close();
  }
  // The texts end above the rule: the title starts at 68 and is 17.6 high, so it ends at 85.6, and
  // the rule lies at 92 of the band's 96.
  fiscal::TRLBanda cabecalho = Banda("cabecalho", fiscal::TRLTipoBanda::CabecalhoPagina, 96);
  cabecalho.Adicionar(Texto(0, 0, largura * 0.7, fantasia, 12, true));
  cabecalho.Adicionar(Texto(0, 18, largura * 0.7, razao, 8));
  cabecalho.Adicionar(
      Texto(0, 31, largura * 0.7, "Endereço: " + endereco + "   Bairro: " + bairro, 7));
  cabecalho.Adicionar(
      Texto(0, 43, largura * 0.7, "Cidade: " + cidade + "   UF: " + uf + "   Fone(s): " + fone, 7));
  cabecalho.Adicionar(Texto(0, 55, largura * 0.7, "CNPJ: " + cnpj + "   I.E.: " + ie, 7));
  cabecalho.Adicionar(
      Texto(largura * 0.7, 0, largura * 0.3, "Página {pagina}", 7, false, TRLAlinhamento::Direita));
  cabecalho.Adicionar(Texto(largura * 0.7, 12, largura * 0.3,
                            "Emitido em " + DataTexto(platform::Now()), 7, false,
                            TRLAlinhamento::Direita));
  cabecalho.Adicionar(
      Texto(0, 68, largura, "Listagem de produtos do estoque", 11, true, TRLAlinhamento::Centro));
  cabecalho.Adicionar(Linha(92, largura));
  r.Adicionar(std::move(cabecalho));

  fiscal::TRLBanda colunas = Banda("colunas", fiscal::TRLTipoBanda::CabecalhoColuna, 16);
  // The columns spread across the page's width.
  double soma = 0;
  for (const auto& c : kColunas) soma += c.largura;
  // The widths in kColunas add up to 892 and act as proportions: on a usable width of 1115 the
  // scale is 1.25, and the description's 230 becomes 287.5. The 3 units taken off each heading
  // leave a gap before the next.
  const double escala = largura / soma;
  double x = 0;
  for (const auto& c : kColunas) {
    colunas.Adicionar(Texto(x, 2, c.largura * escala - 3, c.titulo, 6.5, true,
                            c.direita ? TRLAlinhamento::Direita : TRLAlinhamento::Esquerda));
    x += c.largura * escala;
  }
  colunas.Adicionar(Linha(15, largura));
  r.Adicionar(std::move(colunas));

  auto& prod = produtos.tblprod();
  if (!prod.Active()) prod.Open();
  const auto marca = prod.GetBookmark();
  int n = 0;
  for (prod.First(); !prod.Eof(); prod.Next()) {
    const double qtde = NumeroCampo(prod, "qtde"), custo = NumeroCampo(prod, "custo");
    // The values stand in the order of kColunas, and the loop below indexes both with the same i.
    // A column added there needs its value here at the same place, or the loop reads past the end
    // of this array.
    const std::string valores[] = {TextoCampo(prod, "codigo"),
                                   TextoCampo(prod, "ref"),
                                   TextoCampo(prod, "barra"),
                                   TextoCampo(prod, "descricao"),
                                   TextoCampo(prod, "un"),
                                   TextoCampo(prod, "marca"),
                                   TextoCampo(prod, "ncm"),
                                   TextoCampo(prod, "CEST"),
                                   Quantidade(qtde),
                                   Dinheiro(custo),
                                   Dinheiro(NumeroCampo(prod, "venda")),
                                   Dinheiro(custo * qtde)};
    fiscal::TRLBanda linha =
        Banda("produto" + std::to_string(++n), fiscal::TRLTipoBanda::Detalhe, 12);
    x = 0;
    for (std::size_t i = 0; i < std::size(kColunas); ++i) {
      linha.Adicionar(
          Texto(x, 1, kColunas[i].largura - 3, valores[i], 6.5, false,
                kColunas[i].direita ? TRLAlinhamento::Direita : TRLAlinhamento::Esquerda));
      x += kColunas[i].largura * escala;
    }
    r.Adicionar(std::move(linha));
  }
  if (!prod.IsEmpty()) prod.GotoBookmark(marca);

  // Makes a second pass over the table. Rows with negative stock are printed above but not summed,
  // so the line totals need not add up to this cost: -2 units at 5,00 print -10,00 and add nothing
  // here.
  const auto [total_custo, total_venda] = TotaisDoEstoque(produtos);
  fiscal::TRLBanda sumario;
  sumario.Nome = "sumario";
  sumario.Tipo = fiscal::TRLTipoBanda::Sumario;
  sumario.Altura = 52;
  sumario.Adicionar(Linha(2, largura));
  const std::pair<const char*, double> totais[] = {
      {"Valor de custo total do estoque R$", total_custo},
      {"Valor de venda total do estoque R$", total_venda},
      {"Lucro bruto estimado R$", total_venda - total_custo}};
  // The three lines start at 8, 22 and 36; the last is 12.8 high and ends at 48.8, inside the
  // band's 52.
  double y = 8;
  for (const auto& [rotulo, valor] : totais) {
    sumario.Adicionar(Texto(largura - 330, y, 220, rotulo, 8, true, TRLAlinhamento::Direita));
    sumario.Adicionar(
        Texto(largura - 105, y, 105, FormataValor(valor), 8, false, TRLAlinhamento::Direita));
    y += 14;
  }
  r.Adicionar(std::move(sumario));
  return r;
}

std::string ListagemDoEstoque(TProdutos& produtos) {
  fiscal::TRLRelatorio relatorio = RelatorioDoEstoque(produtos);
  std::ostringstream pdf;
  fiscal::TRLInfoPDF info;
  info.Titulo = relatorio.Titulo;
  // The engine gets a pointer to relatorio, which has to live until the call returns.
  fiscal::MotorRelatorios().GerarPDF({&relatorio}, info, pdf);
  auto& spool = platform::Spooler();
  // A printer named PDF is preferred; without it the first installed one is taken.
  std::string impressora = "PDF";
  if (!spool.ImpressoraExiste(impressora)) {
    const auto instaladas = spool.Impressoras();
    impressora = instaladas.empty() ? std::string() : instaladas.front();
  }
  // Covers both an empty printer list and a name the spooler does not know.
  if (impressora.empty() || !spool.ImpressoraExiste(impressora)) {
    Bipe();
    Alerta("Impressora não encontrada", 0);
    return {};
  }
  spool.Enviar({.Impressora = impressora,
                .Documento = "Listagem de produtos do estoque",
                .Tipo = platform::TTipoDadosSpool::PDF,
                .Dados = pdf.str()});
  return pdf.str();
}

}  // namespace app
