// The banded report the graphic forms are laid out on, and the engine that
// measures their texts and turns reports into pages (PDF or printer).
//
// A report is a list of bands, each of one kind: page headers print at the
// top of every page, titles once at the start, column headers at the top of
// the detail area of every page, details and summaries flow in order, page
// footers sit at the bottom of every page. A band holds positioned items
// (texts, lines, boxes, images, barcodes, QR codes); a text item may grow
// with its text and make its band taller, and a growing band may be split
// across pages. A band's handler runs each time the band is about to
// print, with the page number, and may change it or hide it.
//
// Units are the forms' design units, 1/96 inch; font sizes are points.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace fiscal {

inline constexpr std::uint32_t kRLSemCor = 0xFFFFFFFF;
inline constexpr double kRLUnidadesPorMM = 96.0 / 25.4;

struct TRLFonte {
  // "Arial", "Times New Roman", "Courier New", "Lucida Console"; the engine
  // uses the metric-compatible free faces.
  std::string Nome = "Arial";
  double Tamanho = 10;
  bool Negrito = false;
  bool Italico = false;
  bool Sublinhado = false;
  std::uint32_t Cor = 0x000000;  // 0xRRGGBB
};

enum class TRLTipoItem { Texto, Linha, Caixa, Imagem, CodigoBarras, QRCode };
enum class TRLAlinhamento { Esquerda, Centro, Direita };
enum class TRLAlinhamentoVertical { Topo, Centro, Base };
enum class TRLCodigoBarras { Code128, EAN13 };
// How an item follows the growth of its band: not at all, moving down with
// the band's bottom, or stretching its bottom edge with it.
enum class TRLAncora { Nenhuma, Base, Estica };

struct TRLItem {
  TRLTipoItem Tipo = TRLTipoItem::Texto;
  std::string Nome;
  double Esquerda = 0;
  double Topo = 0;
  double Largura = 0;
  double Altura = 0;
  bool Visivel = true;
  TRLAncora Ancora = TRLAncora::Nenhuma;

  // Texts. A one-line text too wide for its box is drawn in a smaller
  // font (down to 4 points), then cut; a wrapping text breaks at blanks
  // (a longer word at characters) and, when it grows, makes the item and
  // its band taller. "{pagina}" and "{paginas}" become the page number and
  // the report's page count.
  std::string Texto;
  TRLFonte Fonte;
  TRLAlinhamento Alinhamento = TRLAlinhamento::Esquerda;
  TRLAlinhamentoVertical AlinhamentoVertical = TRLAlinhamentoVertical::Topo;
  bool QuebraLinha = false;
  bool Cresce = false;
  // 90 turns the text to read from bottom to top along the box's height.
  int Rotacao = 0;

  // Lines (from the top-left corner across the width or down the height),
  // boxes and backgrounds.
  double Espessura = 1;
  bool Pontilhado = false;
  bool Moldura = true;
  std::uint32_t CorFundo = kRLSemCor;
  std::uint32_t CorLinha = 0x000000;

  // Images: the picture file's bytes (BMP, PNG or JPEG).
  std::string Imagem;
  bool Esticar = false;       // fill the box, ignoring proportions
  bool Centralizar = true;

  // Barcodes and QR codes: the data, drawn into the box.
  std::string Dados;
  TRLCodigoBarras Barras = TRLCodigoBarras::Code128;
  char NivelQR = 'L';
};

enum class TRLTipoBanda { CabecalhoPagina, Titulo, CabecalhoColuna, Detalhe, Sumario, RodapePagina };

struct TRLBanda {
  std::string Nome;
  TRLTipoBanda Tipo = TRLTipoBanda::Detalhe;
  double Altura = 0;
  bool Visivel = true;
  // Start this band on a new page (unless the page holds nothing yet).
  bool QuebraAntes = false;
  // A band taller than the room left may be split at the lines of its
  // growing text; otherwise it moves to the next page whole.
  bool Dividir = false;
  std::vector<TRLItem> Itens;
  // Runs before each print of the band with the page number (from 1).
  std::function<void(TRLBanda&, int)> AntesDeImprimir;

  TRLItem& Adicionar(const TRLItem& item) {
    Itens.push_back(item);
    return Itens.back();
  }
  // The first item of that name; null when there is none.
  TRLItem* Item(std::string_view nome);
};

struct TRLPagina {
  double LarguraMM = 210;
  double AlturaMM = 297;
  // The page is as tall as its content (a roll of paper).
  bool Continua = false;
  double MargemSuperior = 0;
  double MargemInferior = 0;
  double MargemEsquerda = 0;
  double MargemDireita = 0;
  // Room for bands inside the margins.
  double LarguraUtil() const { return (LarguraMM - MargemEsquerda - MargemDireita) * kRLUnidadesPorMM; }
  double AlturaUtil() const { return (AlturaMM - MargemSuperior - MargemInferior) * kRLUnidadesPorMM; }
};

struct TRLRelatorio {
  std::string Titulo;
  TRLPagina Pagina;
  std::vector<TRLBanda> Bandas;
  // Drawn on every page behind the bands (a watermark), in page units from
  // the margins' corner; the handler may move it per page.
  std::vector<TRLItem> Fundo;
  std::function<void(std::vector<TRLItem>&, int)> AntesDaPagina;
  // When set, every item of a band is passed through it as it is placed on
  // a page, with the page number (to move or widen a page's bands).
  std::function<void(TRLItem&, int)> AjustarItem;

  TRLBanda& Adicionar(TRLBanda banda) {
    Bandas.push_back(std::move(banda));
    return Bandas.back();
  }
  TRLBanda* Banda(std::string_view nome);
};

// The PDF's document information.
struct TRLInfoPDF {
  std::string Titulo;
  std::string PalavrasChave;
  std::string Criador;
  std::string Assunto;
  std::string Autor;
};

// A print job's printer settings.
struct TRLImpressao {
  std::string Impressora;  // empty: the default printer
  int Copias = 1;
  bool MostrarDialogo = false;
  bool MostrarProgresso = false;
  bool Visualizar = false;
  std::string TituloJob;
};

// One text the engine drew, for checks of the layout.
struct TRLTextoDesenhado {
  int Pagina = 0;
  std::string Texto;
  double LarguraCaixa = 0;
  double LarguraTexto = 0;
  double TamanhoFonte = 0;
};

class TRLMotor {
 public:
  virtual ~TRLMotor() = default;

  // --- measuring, in design units ---
  virtual double LarguraTexto(const TRLFonte& fonte, std::string_view texto) = 0;
  virtual double AlturaLinha(const TRLFonte& fonte) = 0;
  // The text broken into lines no wider than the width (its own line
  // breaks kept).
  virtual std::vector<std::string> QuebrarTexto(const TRLFonte& fonte, double largura,
                                                std::string_view texto) = 0;
  double AlturaTexto(const TRLFonte& fonte, double largura, std::string_view texto) {
    return static_cast<double>(QuebrarTexto(fonte, largura, texto).size()) * AlturaLinha(fonte);
  }
  // True when the bytes are a picture the engine reads.
  virtual bool ImagemValida(std::string_view bytes) = 0;

  // --- output: the reports of one job, page numbers restarting per
  // report. The handlers of the bands run while the pages are laid out. ---
  // The number of pages of each report.
  virtual std::vector<int> Paginar(const std::vector<TRLRelatorio*>& relatorios) = 0;
  virtual void GerarPDF(const std::vector<TRLRelatorio*>& relatorios, const TRLInfoPDF& info,
                        std::ostream& saida) = 0;
  virtual void Imprimir(const std::vector<TRLRelatorio*>& relatorios,
                        const TRLImpressao& impressao) = 0;

  // When set, every text drawn is recorded there.
  std::vector<TRLTextoDesenhado>* Rastro = nullptr;
};

// The engine the renderers use: the one registered by the program (not
// owned); raises when none is.
void RegistrarMotorRelatorios(TRLMotor* motor);
TRLMotor& MotorRelatorios();

}  // namespace fiscal
