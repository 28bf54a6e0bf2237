/*
 * Implements the report engine on Qt: it measures text, paginates reports, and paints the pages
 * into a PDF or onto a printer. Both outputs follow the same path: Montar lays out the reports
 * into one list of pages, and a TPintor draws them in order on an open QPainter. Layout and
 * drawing share one TMedidor, so text is drawn with the measures it was laid out with. A Qt
 * application object must exist before any of this runs.
 */
#include "platform/report/qt_report_engine.h"

#include <QApplication>
#include <QBuffer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <ostream>

#include "platform/balc_exception.h"
#include "platform/report/pdf_document_info.h"
#include "platform/report/report_painter.h"
#include "platform/report/report_pagination.h"

namespace platform::report {

namespace {

constexpr double kResolucaoPDF = 1200;

// ExactMatch keeps Qt from swapping the size for a standard one that is close to it.
QPageSize TamanhoPagina(const TPaginaMontada& pagina) {
  return QPageSize(QSizeF(pagina.LarguraMM, pagina.AlturaMM), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}

class TRLMotorQt : public fiscal::TRLMotor {
 public:
  double LarguraTexto(const fiscal::TRLFonte& fonte, std::string_view texto) override {
    return medidor_.Largura(fonte, texto);
  }
  double AlturaLinha(const fiscal::TRLFonte& fonte) override { return medidor_.AlturaLinha(fonte); }
  std::vector<std::string> QuebrarTexto(const fiscal::TRLFonte& fonte, double largura,
                                        std::string_view texto) override {
    return medidor_.Quebrar(fonte, largura, texto);
  }
  bool ImagemValida(std::string_view bytes) override {
    // Valid means that Qt can decode the bytes; empty input is refused first.
    QImage imagem;
    return !bytes.empty() && imagem.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                                 static_cast<int>(bytes.size()));
  }

  // Lays out each report in full just to count its pages; the result has one entry per report, in
  // the same order.
  std::vector<int> Paginar(const std::vector<fiscal::TRLRelatorio*>& relatorios) override {
    std::vector<int> r;
    for (auto* rel : relatorios) r.push_back(static_cast<int>(TPaginador(medidor_).Montar(*rel).size()));
    return r;
  }

  void GerarPDF(const std::vector<fiscal::TRLRelatorio*>& relatorios, const fiscal::TRLInfoPDF& info,
                std::ostream& saida) override {
    const auto paginas = Montar(relatorios);
    // Thrown before the stream is touched, so nothing is written for an empty report.
    if (paginas.empty()) throw EBalcException("Relatório sem páginas");
    QByteArray bytes;
    {
      // The byte array is declared outside this block so that it outlives the writer and the
      // buffer; it is read once both are closed.
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      writer.setResolution(static_cast<int>(kResolucaoPDF));
      writer.setTitle(QString::fromStdString(info.Titulo));
      writer.setCreator(QString::fromStdString(info.Criador));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      // The first page exists as soon as the painter begins, so its size and margins must be set
      // before that.
      writer.setPageSize(TamanhoPagina(paginas.front()));
      QPainter painter;
      if (!painter.begin(&writer)) throw EBalcException("Não foi possível gerar o PDF");
      TPintor pintor(painter, kResolucaoPDF, medidor_, Rastro);
      for (std::size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0) {
          // The size applies to the page that newPage starts, so it has to be set first.
          writer.setPageSize(TamanhoPagina(paginas[i]));
          writer.newPage();
        }
        pintor.Desenhar(paginas[i]);
      }
      painter.end();
    }
    const std::string pdf = GravarInformacoesPDF(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                                 info, "Balcora");
    saida.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    if (!saida) throw EBalcException("Não foi possível gravar o PDF");
  }

  void Imprimir(const std::vector<fiscal::TRLRelatorio*>& relatorios,
                const fiscal::TRLImpressao& impressao) override {
    const auto paginas = Montar(relatorios);
    // Unlike GerarPDF, printing nothing is not an error.
    if (paginas.empty()) return;
    // The preview and the print dialog are windows: a program without a
    // screen cannot show them.
    auto* aplicacao = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The cast gives null for a plain QGuiApplication, which is what GarantirAplicacaoGrafica
    // creates; the dialogs need a host program that made a QApplication.
    const bool tela = aplicacao != nullptr && QGuiApplication::platformName() != "offscreen";
    if ((impressao.Visualizar || impressao.MostrarDialogo) && !tela)
      throw EBalcException("Visualização e diálogo de impressão indisponíveis sem tela");
    QPrinter printer(QPrinter::HighResolution);
    if (!impressao.Impressora.empty()) printer.setPrinterName(QString::fromStdString(impressao.Impressora));
    // The name is read back and compared, so a job for an unknown printer fails instead of going
    // to another one.
    if (!printer.isValid() || (!impressao.Impressora.empty() &&
                               printer.printerName() != QString::fromStdString(impressao.Impressora)))
      throw EBalcException("Impressora não encontrada");
    printer.setCopyCount(std::max(1, impressao.Copias));
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setDocName(QString::fromStdString(impressao.TituloJob));
    // Puts the origin at the paper's edge instead of the printable area's, as the pages are laid
    // out for the whole sheet.
    printer.setFullPage(true);
    printer.setPageSize(TamanhoPagina(paginas.front()));
    if (impressao.Visualizar) {
      QPrintPreviewDialog dialogo(&printer);
      // The preview asks for painting whenever it needs the pages, possibly more than once. The
      // captured references stay valid because exec blocks until the window closes.
      QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested,
                       [&](QPrinter* p) { Pintar(*p, paginas); });
      dialogo.exec();
      return;
    }
    if (impressao.MostrarDialogo) {
      QPrintDialog dialogo(&printer);
      if (dialogo.exec() != QDialog::Accepted) return;
    }
    Pintar(printer, paginas);
  }

 private:
  void Pintar(QPrinter& printer, const std::vector<TPaginaMontada>& paginas) {
    QPainter painter;
    if (!painter.begin(&printer)) throw EBalcException("Não foi possível imprimir");
    // The resolution is read here, after the dialog may have changed the printer's settings.
    TPintor pintor(painter, printer.resolution(), medidor_, Rastro);
    for (std::size_t i = 0; i < paginas.size(); ++i) {
      if (i > 0) {
        printer.setPageSize(TamanhoPagina(paginas[i]));
        printer.newPage();
      }
      pintor.Desenhar(paginas[i]);
    }
    painter.end();
  }

  std::vector<TPaginaMontada> Montar(const std::vector<fiscal::TRLRelatorio*>& relatorios) {
    std::vector<TPaginaMontada> todas;
    for (auto* rel : relatorios) {
      auto paginas = TPaginador(medidor_).Montar(*rel);
      for (auto& p : paginas) todas.push_back(std::move(p));
    }
    return todas;
  }

  // Kept for the engine's lifetime so that its font cache serves all reports.
  TMedidor medidor_;
};

}  // namespace

std::unique_ptr<fiscal::TRLMotor> CriarMotorRelatoriosQt() {
  // Must come first: Qt's fonts and painting need the application object.
  GarantirAplicacaoGrafica();
  return std::make_unique<TRLMotorQt>();
}

}  // namespace platform::report
