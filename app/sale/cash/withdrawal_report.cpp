/*
 * Lays out the cash withdrawal or supply receipt as a report with a single detail band and renders
 * it to PDF bytes. RelatorioSangria stacks an optional logo, the title, the value and the payment
 * form; PDFSangria passes that report to the engine and returns the stream's contents.
 */
#include "app/sale/cash/withdrawal_report.h"

#include <sstream>

namespace app {

namespace {

constexpr double kMM = fiscal::kRLUnidadesPorMM;

fiscal::TRLItem Texto(const std::string& Nome, double Topo, double Largura, const std::string& T,
                      double Tamanho, bool Negrito) {
  fiscal::TRLItem item;
  item.Tipo = fiscal::TRLTipoItem::Texto;
  item.Nome = Nome;
  item.Topo = Topo;
  item.Largura = Largura;
  item.Altura = 6 * kMM;
  item.Texto = T;
  item.Fonte.Tamanho = Tamanho;
  item.Fonte.Negrito = Negrito;
  item.Alinhamento = fiscal::TRLAlinhamento::Centro;
  return item;
}

}  // namespace

fiscal::TRLRelatorio RelatorioSangria(const TComprovanteSangria& C) {
  fiscal::TRLRelatorio r;
  r.Titulo = C.titulo;
  r.Pagina.LarguraMM = 80;
  r.Pagina.Continua = true;
  r.Pagina.MargemSuperior = 4;
  r.Pagina.MargemInferior = 4;
  r.Pagina.MargemEsquerda = 4;
  r.Pagina.MargemDireita = 4;
  // Read after the page width and margins are set, since the usable width depends on them.
  const double largura = r.Pagina.LarguraUtil();
  fiscal::TRLBanda banda;
  banda.Nome = "detalhe";
  banda.Tipo = fiscal::TRLTipoBanda::Detalhe;
  double topo = 0;
  if (!C.logotipo.empty()) {
    fiscal::TRLItem logo;
    logo.Tipo = fiscal::TRLTipoItem::Imagem;
    logo.Nome = "logotipo";
    logo.Esquerda = (largura - 30 * kMM) / 2;
    logo.Largura = 30 * kMM;
    logo.Altura = 20 * kMM;
    logo.Imagem = C.logotipo;
    banda.Adicionar(logo);
    // The 20 mm logo plus a 2 mm gap pushes the texts down; without a logo they start at 0.
    topo = 22 * kMM;
  }
  banda.Adicionar(Texto("titulo", topo, largura, C.titulo, 10, true));
  banda.Adicionar(Texto("qrvalor", topo + 9 * kMM, largura, "R$ " + C.valor, 12, true));
  banda.Adicionar(Texto("qrforma", topo + 16 * kMM, largura, C.forma, 10, false));
  // With a logo the title starts at 22 mm, the value at 31, the form at 38, and the band is 58 mm
  // high, leaving 14 mm blank below the last line.
  banda.Altura = topo + 36 * kMM;
  r.Adicionar(std::move(banda));
  return r;
}

std::string PDFSangria(fiscal::TRLMotor& Motor, const TComprovanteSangria& C) {
  fiscal::TRLRelatorio r = RelatorioSangria(C);
  std::ostringstream pdf;
  Motor.GerarPDF(
      {&r},
      {.Titulo = C.titulo, .PalavrasChave = {}, .Criador = "Balcora", .Assunto = {}, .Autor = {}},
      pdf);
  return pdf.str();
}

}  // namespace app
