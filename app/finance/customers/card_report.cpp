/*
 * Draws customer cards in pairs, one detail band for each row of the page. RelatorioCartaoConvenio
 * loads the logo, walks the list two by two and has Cartao add the items of each card to the band
 * at a horizontal offset. PDFCartaoConvenio builds the same report and lets the given engine write
 * it to memory.
 */
#include "app/finance/customers/card_report.h"

#include <fstream>
#include <sstream>

namespace app {

namespace {

constexpr double kMM = fiscal::kRLUnidadesPorMM;
// A card of the usual size, two to a row of the page.
constexpr double kLarguraCartao = 85.6 * kMM;
constexpr double kAlturaCartao = 54.0 * kMM;

// A file that cannot be opened gives an empty string, which Cartao takes as "no logo". Binary mode
// keeps the image bytes unchanged.
std::string LerArquivo(const std::string& Caminho) {
  std::ifstream in(Caminho, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

fiscal::TRLItem Texto(double Esquerda, double Topo, double Largura, double Altura,
                      const std::string& T, double Tamanho, bool Negrito,
                      fiscal::TRLAlinhamento Alinhamento = fiscal::TRLAlinhamento::Esquerda) {
  fiscal::TRLItem item;
  item.Tipo = fiscal::TRLTipoItem::Texto;
  item.Esquerda = Esquerda;
  item.Topo = Topo;
  item.Largura = Largura;
  item.Altura = Altura;
  item.Texto = T;
  item.Fonte.Tamanho = Tamanho;
  item.Fonte.Negrito = Negrito;
  item.Alinhamento = Alinhamento;
  return item;
}

// One card at a horizontal offset of the band.
void Cartao(fiscal::TRLBanda& Banda, double X, const TCartoesConvenio& Cartoes,
            const TCartaoConvenio& C, const std::string& Logo) {
  fiscal::TRLItem moldura;
  moldura.Tipo = fiscal::TRLTipoItem::Caixa;
  moldura.Esquerda = X;
  moldura.Topo = 2 * kMM;
  moldura.Largura = kLarguraCartao;
  moldura.Altura = kAlturaCartao;
  moldura.Espessura = 1;
  Banda.Adicionar(moldura);
  const double m = 3 * kMM;
  double texto_x = X + m;
  if (!Logo.empty()) {
    fiscal::TRLItem logo;
    logo.Tipo = fiscal::TRLTipoItem::Imagem;
    logo.Esquerda = X + m;
    logo.Topo = 4 * kMM;
    logo.Largura = 14 * kMM;
    logo.Altura = 14 * kMM;
    logo.Imagem = Logo;
    Banda.Adicionar(logo);
    // The logo is 14 mm wide, so 16 leaves a gap of 2 mm before the names.
    texto_x += 16 * kMM;
  }
  // What remains up to the right margin: 85.6 - 3 - 3 = 79.6 mm without a logo, 63.6 mm with one.
  const double largura_texto = X + kLarguraCartao - m - texto_x;
  Banda.Adicionar(Texto(texto_x, 4 * kMM, largura_texto, 6 * kMM, Cartoes.fantasia, 12, true));
  Banda.Adicionar(Texto(texto_x, 10 * kMM, largura_texto, 4 * kMM, Cartoes.razao, 7, false));
  // From here on the lines use the full width, because the logo ends at 18 mm.
  Banda.Adicionar(Texto(X + m, 19 * kMM, kLarguraCartao - 2 * m, 6 * kMM, "Cartão CONVÊNIO", 13,
                        true, fiscal::TRLAlinhamento::Centro));
  Banda.Adicionar(Texto(X + m, 26 * kMM, kLarguraCartao - 2 * m, 5 * kMM, C.nome, 9, true,
                        fiscal::TRLAlinhamento::Centro));
  // The barcode in the picture's size of the card, 203 by 70.
  fiscal::TRLItem barras;
  barras.Tipo = fiscal::TRLTipoItem::CodigoBarras;
  barras.Barras = fiscal::TRLCodigoBarras::EAN13;
  barras.Dados = C.id;
  // Width and height are in report units, not millimetres; the height comes to 42. The left edge
  // below is computed from this width, so it has to be set first.
  barras.Largura = 203;
  barras.Altura = 70 * 0.6;
  barras.Esquerda = X + (kLarguraCartao - barras.Largura) / 2;
  barras.Topo = 32 * kMM;
  // Without a number no barcode is added, and the line of digits below it is empty.
  if (!C.id.empty()) Banda.Adicionar(barras);
  Banda.Adicionar(Texto(X + m, 32 * kMM + barras.Altura + 1 * kMM, kLarguraCartao - 2 * m, 4 * kMM,
                        C.id, 9, false, fiscal::TRLAlinhamento::Centro));
}

}  // namespace

fiscal::TRLRelatorio RelatorioCartaoConvenio(const TCartoesConvenio& Cartoes) {
  fiscal::TRLRelatorio r;
  r.Titulo = "Cartão CONVÊNIO";
  r.Pagina.MargemSuperior = 10;
  r.Pagina.MargemInferior = 10;
  r.Pagina.MargemEsquerda = 10;
  r.Pagina.MargemDireita = 10;
  // Read once and shared by the cards, instead of once per card.
  const std::string logo = Cartoes.logo.empty() ? std::string() : LerArquivo(Cartoes.logo);
  // Five cards give bands 1, 2 and 3, the last with a left card only.
  for (std::size_t i = 0; i < Cartoes.cartoes.size(); i += 2) {
    fiscal::TRLBanda banda;
    banda.Nome = "cartoes" + std::to_string(i / 2 + 1);
    banda.Tipo = fiscal::TRLTipoBanda::Detalhe;
    // The frame runs from 2 to 56 mm of a 60 mm band, which leaves 6 mm between the frames of
    // successive rows.
    banda.Altura = kAlturaCartao + 6 * kMM;
    Cartao(banda, 0, Cartoes, Cartoes.cartoes[i], logo);
    if (i + 1 < Cartoes.cartoes.size())
      Cartao(banda, kLarguraCartao + 8 * kMM, Cartoes, Cartoes.cartoes[i + 1], logo);
    r.Adicionar(std::move(banda));
  }
  return r;
}

std::string PDFCartaoConvenio(fiscal::TRLMotor& Motor, const TCartoesConvenio& Cartoes) {
  fiscal::TRLRelatorio r = RelatorioCartaoConvenio(Cartoes);
  std::ostringstream pdf;
  Motor.GerarPDF({&r},
                 {.Titulo = "Cartão CONVÊNIO",
                  .PalavrasChave = {},
                  .Criador = "Balcora",
                  .Assunto = {},
                  .Autor = Cartoes.fantasia},
                 pdf);
  return pdf.str();
}

}  // namespace app
