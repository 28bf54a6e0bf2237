/*
 * Prepares reports for the report engine: print options, margins, the PDF file name, the logo, and
 * texts fitted to a width. The settings come from the TBalcDFeReport, while image checks and text
 * widths come from the TRLMotor passed in. The fitting methods measure repeatedly with that
 * engine, so their results depend on its font metrics.
 */
#include "fiscal/print/base/report_helpers.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "platform/base64.h"
#include "platform/program_folder.h"

namespace fiscal {

TRLImpressao TDFeReportFortes::AjustarReport(const TBalcDFeReport& ADFeReport) {
  TRLImpressao r;
  r.MostrarProgresso = ADFeReport.MostraStatus;
  // A preview suppresses the setup dialog, even when both are switched on.
  r.MostrarDialogo = ADFeReport.MostraSetup && !ADFeReport.MostraPreview;
  r.Visualizar = ADFeReport.MostraPreview;
  // Without a positive number of copies, both the printer and the copies keep the defaults of
  // TRLImpressao.
  if (ADFeReport.NumCopias() > 0) {
    r.Impressora = ADFeReport.Impressora;
    r.Copias = ADFeReport.NumCopias();
  }
  return r;
}

void TDFeReportFortes::AjustarMargem(TRLRelatorio& ARelatorio, const TBalcDFeReport& ADFeReport) {
  ARelatorio.Pagina.MargemSuperior = ADFeReport.MargemSuperior;
  ARelatorio.Pagina.MargemInferior = ADFeReport.MargemInferior;
  ARelatorio.Pagina.MargemEsquerda = ADFeReport.MargemEsquerda;
  ARelatorio.Pagina.MargemDireita = ADFeReport.MargemDireita;
}

std::string TDFeReportFortes::AjustarFiltroPDF(const TBalcDFeReport&, const std::string& AFile) {
  const std::string nome = Trim(AFile);
  if (nome.empty()) throw EBalcNFeException("Erro ao gerar PDF. Arquivo não informado");
  const std::filesystem::path caminho(nome);
  // A bare file name goes to the program's folder, not to the current directory.
  if (!caminho.has_parent_path()) return platform::IncluirBarraFinal(platform::PastaDoPrograma()) + caminho.filename().string();
  const std::string pasta = caminho.parent_path().string();
  std::error_code erro;
  std::filesystem::create_directories(caminho.parent_path(), erro);
  // The folder is checked again after creation, so a path that is not a directory is reported
  // here, before the PDF is written.
  if (erro || !std::filesystem::is_directory(caminho.parent_path()))
    throw EBalcNFeException("Erro ao gerar PDF. Diretório: " + pasta + " não pode ser criado");
  return nome;
}

bool TDFeReportFortes::CarregarLogo(std::string& AImagem, const std::string& ALogo,
                                    TRLMotor& AMotor) {
  AImagem.clear();
  const std::string logo = Trim(ALogo);
  if (logo.empty()) return false;
  std::error_code erro;
  // The logo may be a file path, raw image bytes or Base64 text, tried in that order. The length
  // limit keeps long image data from being looked up as a path. An existing file that is no valid
  // image ends the search.
  if (logo.size() < 4096 && std::filesystem::is_regular_file(logo, erro)) {
    std::ifstream in(logo, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!AMotor.ImagemValida(bytes)) return false;
    AImagem = std::move(bytes);
    return true;
  }
  // The untrimmed text is used because trimming could remove bytes that belong to a binary image.
  if (AMotor.ImagemValida(ALogo)) {
    AImagem = ALogo;
    return true;
  }
  std::string bytes;
  if (platform::TryDecodeBase64(logo, bytes) && !bytes.empty() && AMotor.ImagemValida(bytes)) {
    AImagem = std::move(bytes);
    return true;
  }
  return false;
}

void TDFeReportFortes::DiminuirFonteSeNecessario(TRLItem& AMemo, int TamanhoMinimo,
                                                 TRLMotor& AMotor) {
  const double piso = TamanhoMinimo < 1 ? 1 : TamanhoMinimo;
  std::string uma_linha;
  // Line breaks are removed so that the whole text is measured as a single line.
  for (char c : AMemo.Texto)
    if (c != '\r' && c != '\n') uma_linha += c;
  TRLFonte fonte = AMemo.Fonte;
  // With size 10 and a minimum of 7 it tries 10, 9 and 8, then settles on 7 without measuring. A
  // size already at or below the minimum is left alone.
  while (fonte.Tamanho > piso) {
    if (AMotor.LarguraTexto(fonte, uma_linha) <= AMemo.Largura) break;
    fonte.Tamanho -= 1;
  }
  AMemo.Fonte.Tamanho = fonte.Tamanho;
}

std::string TDFeReportFortes::EspacejarTextoGrafico(const std::string& ATexto, double ALargura,
                                                    const TRLFonte& AFonte, TRLMotor& AMotor) {
  const int inicio = static_cast<int>(ContarCaracteres(ATexto));
  int n = inicio;
  do {
    ++n;
  } while (n < inicio + 2000 && AMotor.LarguraTexto(AFonte, Espacejar(ATexto, n)) < ALargura);
  return Espacejar(ATexto, n - 1);
}

void TDFeReportFortes::AjustarLogo(TRLItem& AImagem, const TExpandeLogoMarcaConfig& AConfig) {
  AImagem.Esticar = AConfig.Esticar && !AConfig.Dimensionar;
  // One positive value is enough for all four to be applied, zeros included; if none is positive,
  // the layout's own position and size stay.
  if (AConfig.Altura > 0 || AConfig.Esquerda > 0 || AConfig.Topo > 0 || AConfig.Largura > 0) {
    AImagem.Topo = AConfig.Topo;
    AImagem.Esquerda = AConfig.Esquerda;
    AImagem.Altura = AConfig.Altura;
    AImagem.Largura = AConfig.Largura;
  }
}

}  // namespace fiscal
