/*
 * Prints the loaded NFC-e through one of three renderers and prepares its XML and PDF for e-mail.
 * TMotorSpoolPDF leaves measuring, paging and PDF output to the shared report engine, but turns a
 * direct print into a PDF job for the spooler. TImpressaoDANFCe links one of its own renderers to
 * the emitter's component before each output. The last one stays linked afterwards, so this object
 * must outlive any later printing through that component.
 */
#include "app/emission/nfce_after/danfce_printing.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/base/app_errors.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/data_folder.h"
#include "app/core/forms/screens.h"
#include "app/core/services/automation_module.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "app/emission/nfce/nfce_rows.h"
#include "app/emission/printing/raw_spool.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/emission/printing/workstation_printer.h"
#include "app/finance/customers/email_dialog.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/currency.h"
#include "platform/rounding.h"
#include "platform/spool/spool_sink.h"

namespace app {

namespace {

constexpr const char* kSistema = "Quorvantis - NFCe 4.1 - Brenvo";
constexpr const char* kMascara3 = "###,###,###,##0.000";

// Succeeds only when the whole text is a number: "12" gives 12, while "12a" returns false although
// `valor` already holds 12. Empty or overflowing text makes stoi throw, which returns false with
// `valor` unchanged.
bool Inteiro(const std::string& texto, int& valor) {
  try {
    std::size_t fim = 0;
    valor = std::stoi(texto, &fim);
    return fim == texto.size();
  } catch (const std::exception&) {
    return false;
  }
}

// Rounds to four decimals by RoundABNT first, so the conversion to Currency receives an amount
// already rounded by that rule.
platform::Currency Valor4(double valor) {
  return platform::Currency::from_double(platform::RoundABNT(valor, 4));
}

}  // namespace

void TImpressaoDANFCe::Imprimir_Consulta() {
  auto& nfce = emissor_.nfce();
  nfce.SetDANFE(&danfece);
  // Stays true after the call; Imprimir_DANFCe sets it again from `nfce_preview` before its own
  // graphic print.
  danfece.MostraPreview = true;
  nfce.NotasFiscais().Imprimir();
}

// Measuring goes to the same engine that later draws the PDF, so widths and line breaks match the
// output.
double TMotorSpoolPDF::LarguraTexto(const fiscal::TRLFonte& fonte, std::string_view texto) {
  return fiscal::MotorRelatorios().LarguraTexto(fonte, texto);
}
double TMotorSpoolPDF::AlturaLinha(const fiscal::TRLFonte& fonte) {
  return fiscal::MotorRelatorios().AlturaLinha(fonte);
}
std::vector<std::string> TMotorSpoolPDF::QuebrarTexto(const fiscal::TRLFonte& fonte, double largura,
                                                      std::string_view texto) {
  return fiscal::MotorRelatorios().QuebrarTexto(fonte, largura, texto);
}
bool TMotorSpoolPDF::ImagemValida(std::string_view bytes) {
  return fiscal::MotorRelatorios().ImagemValida(bytes);
}
std::vector<int> TMotorSpoolPDF::Paginar(const std::vector<fiscal::TRLRelatorio*>& relatorios) {
  return fiscal::MotorRelatorios().Paginar(relatorios);
}
void TMotorSpoolPDF::GerarPDF(const std::vector<fiscal::TRLRelatorio*>& relatorios,
                              const fiscal::TRLInfoPDF& info, std::ostream& saida) {
  auto& motor = fiscal::MotorRelatorios();
  // The shared engine does the work, so it needs this object's Rastro before each run; the value
  // remains there afterwards.
  motor.Rastro = Rastro;
  motor.GerarPDF(relatorios, info, saida);
}
void TMotorSpoolPDF::Imprimir(const std::vector<fiscal::TRLRelatorio*>& relatorios,
                              const fiscal::TRLImpressao& impressao) {
  auto& motor = fiscal::MotorRelatorios();
  motor.Rastro = Rastro;
  // A preview or a print dialog is handled wholly by the shared engine, and nothing reaches the
  // spooler from here.
  if (impressao.Visualizar || impressao.MostrarDialogo)
    return motor.Imprimir(relatorios, impressao);
  std::ostringstream pdf;
  motor.GerarPDF(relatorios, {}, pdf);
  // A job without a printer name goes to the workstation's `nfce_porta_40`.
  const std::string impressora =
      impressao.Impressora.empty()
          ? LerTabelaUnica(DadosDaImpressao().dblocal, "path").Texto("nfce_porta_40")
          : impressao.Impressora;
  auto& sink = platform::Spooler();
  // Tested before the loop, so an unknown printer raises before any copy is sent.
  if (!sink.ImpressoraExiste(impressora)) throw platform::ESpoolError("Impressora não encontrada");
  const std::string dados = pdf.str();
  // Each copy is a job of its own with the same bytes: 3 sends three jobs, and 0 or a negative
  // count still sends one.
  for (int copia = 0; copia < std::max(1, impressao.Copias); ++copia)
    sink.Enviar({impressora, impressao.TituloJob, platform::TTipoDadosSpool::PDF, dados});
}

int TImpressaoDANFCe::Enviar_Email_NFCe(const std::string& numero) {
  int nnf = 0;
  // Text that is not wholly a number ends here, before any query.
  if (!Inteiro(numero, nnf)) return 0;
  const auto linha =
      LerLinhaNFCe(dm_.dbdados, {"select arquivo_XML_Enviado from nfce where nfce_numero=:n and "
                                 "NFCe_Transmitida=true",
                                 {{"n", std::int64_t{nnf}}}});
  const std::string nome = linha ? linha->Texto("arquivo_XML_Enviado") : std::string();
  // A plain file name of the folder, never a path.
  if (nome.empty() || nome.find_first_of("/\\") != std::string::npos || nome == "..") return 0;
  emissor_.Configurar_NFCe();
  auto& nfce = emissor_.nfce();
  {
    std::ifstream entrada(std::filesystem::path(PastaDados(dm_)) / "xml" / "nfce" / nome,
                          std::ios::binary);
    // A file missing from the folder ends the request silently, with no dialog shown.
    if (!entrada) return 0;
    std::ostringstream texto;
    texto << entrada.rdbuf();
    nfce.NotasFiscais().LoadFromString(texto.str());
  }
  if (nfce.NotasFiscais().Count() == 0) return 0;
  auto& nf = nfce.NotasFiscais()[0];
  const std::string chave = nf.NumID();
  const std::filesystem::path temp =
      std::filesystem::path(AutomacaoDaImpressao().PastaTrabalho()) / "temp";
  // The error is not examined here; if the folder is missing, writing the XML below fails and
  // raises.
  std::error_code erro;
  std::filesystem::create_directories(temp, erro);
  nfce.SetDANFE(&danfece);
  danfece.SetPathPDF(temp.string());
  nf.ImprimirPDF();
  const std::string xml = (temp / (chave + ".xml")).string();
  {
    std::ofstream saida(xml, std::ios::binary | std::ios::trunc);
    saida << nf.XMLOriginal();
    // The flush brings out a write error, such as a full disk, before the file is attached; the
    // stream's destructor would hide it.
    if (!saida.flush()) throw EInOutError("Não foi possível gravar o arquivo " + xml);
  }
  const TLinhaNFCe sistema = LerTabelaUnica(dm_.dbdados, "sistema");
  Tfrmemailnfce tela(dm_);
  // The PDF's name is rebuilt here from the key plus "-nfe.pdf", so it must stay equal to the name
  // ImprimirPDF gives the file.
  tela.arquivos_anexo = {
      xml, (std::filesystem::path(danfece.PathPDF()) / (chave + "-nfe.pdf")).string()};
  tela.assunto = "QRCOde - XML e PDF da NFCe Nro. " + numero + " - " + sistema.Texto("cnpj") + " " +
                 sistema.Texto("razao");
  tela.cliente.clear();
  tela["edtemail"].Text.clear();
  tela["painel"].Text = "NFCe";
  tela.texto_oculto = "<a href=\"" + nf.NFe().infNFeSupl.qrCode + "\">Ver QRCode</a>";
  tela.FormActivate();
  MostrarModal(tela);
  return 0;
}

// "302" gives 302, while "80mm" gives 0, because Inteiro refuses trailing text.
int TImpressaoDANFCe::LarguraBobina(const std::string& texto) {
  if (texto.empty()) return 280;
  int valor = 0;
  return Inteiro(texto, valor) ? valor : 0;
}

// Text that is no number falls back to renderer 0, but a number out of range selects none: "abc"
// gives 0 and "7" gives -1.
int TImpressaoDANFCe::Modelo(const std::string& texto) {
  int valor = 0;
  if (texto.empty() || !Inteiro(texto, valor)) return 0;
  return valor >= 0 && valor <= 2 ? valor : -1;
}

void TImpressaoDANFCe::Imprimir_DANFCe() {
  const TLinhaNFCe path = LerTabelaUnica(dm_.dblocal, "path");
  const TLinhaNFCe sistema = LerTabelaUnica(dm_.dbdados, "sistema");
  const bool gaveta = path.Logico("NFCE_Acionar_Gaveta_Guilhotina");
  // The question is asked only when the workstation wants it; otherwise printing goes ahead
  // directly.
  const bool imprimir =
      !path.Logico("NFCE_Perguntar_Para_Imprimir") || Alerta("Imprimir a NFCe ?!", 1);
  if (imprimir) {
    auto& nfce = emissor_.nfce();
    const int modelo = Modelo(path.Texto("NFCE_danfce_modelo"));
    // The tax totals come from the emitter's fields as they stand now, so they must already belong
    // to the loaded document.
    const auto tributos = [&](fiscal::TBalcNFeDANFCEClass& r) {
      r.vTribFed = Valor4(emissor_.valor_trib_fed);
      r.vTribEst = Valor4(emissor_.valor_trib_est);
      r.vTribMun = Valor4(emissor_.valor_trib_mun);
      r.ChaveTributos = sistema.Texto("ibpt_chave");
    };
    const auto casas = [](fiscal::TBalcNFeDANFCEClass& r) {
      r.CasasDecimais.SetqCom(3);
      r.CasasDecimais.SetvUnCom(3);
      r.CasasDecimais.MaskqCom = kMascara3;
      r.CasasDecimais.MaskvUnCom = kMascara3;
    };
    // Common set-up of both graphic renderers. It links the renderer and marks each loaded note's
    // tpImp as NFC-e, so it has to run before Imprimir.
    const auto grafico = [&](fiscal::TBalcNFeDANFCEClass& r) {
      casas(r);
      nfce.SetDANFE(&r);
      r.MostraPreview = path.Logico("nfce_preview");
      r.SetTipoDANFE(fiscal::TBalcTipoImpressao::tiNFCe);
      r.Logo = path.Texto("NFCE_Pasta_Arquivo_LOGO");
      r.Sistema = kSistema;
      for (int i = 0; i < nfce.NotasFiscais().Count(); ++i)
        nfce.NotasFiscais()[i].NFe().Ide.tpImp = fiscal::TBalcTipoImpressao::tiNFCe;
      tributos(r);
    };
    if (modelo == 0) {
      grafico(danfece);
      danfece.Impressora = path.Texto("nfce_porta_40");
      danfece.LarguraBobina = LarguraBobina(path.Texto("NFCE_DANFCe_Largura_Bobina"));
      nfce.NotasFiscais().Imprimir();
    } else if (modelo == 1) {
      // The renderer's own printer: no name and no width are set.
      grafico(danfeceqr);
      nfce.NotasFiscais().Imprimir();
    } else if (modelo == 2) {
      auto& r = danfece_ESC_POS;
      casas(r);
      auto& impressora = ComponenteImpressora();
      r.PosPrinter = &impressora;
      nfce.SetDANFE(&r);
      int avanco = 0;
      // The result is not tested: "abc" leaves the 0 set above, while "5x" still yields 5, the
      // leading number Inteiro stored.
      Inteiro(path.Texto("NFCE_avanco_impressora_ESC_POS"), avanco);
      impressora.LinhasEntreCupons = avanco;
      impressora.EspacoEntreLinhas = 50;
      r.Sistema = kSistema;
      // Starting at -1 and checking 0 to 10 keeps empty or out-of-range text from being cast to
      // the enum; the printer component then keeps its current model.
      int comandos = -1;
      if (Inteiro(path.Texto("NFCE_modelo_impressora_ESC_POS"), comandos) && comandos >= 0 &&
          comandos <= 10)
        impressora.Modelo = static_cast<platform::TBalcPosPrinterModelo>(comandos);
      tributos(r);
      r.LarguraBobina = LarguraBobina(path.Texto("NFCE_DANFCe_Largura_Bobina"));
      // The receipt goes to "danfce.txt" beside the receipt printer's job
      // file (the working folder), replacing an earlier one.
      const std::string arquivo =
          (std::filesystem::path(Arquivo_Cupom()).parent_path() / "danfce.txt").string();
      impressora.Porta = arquivo;
      Configurar_Pagina_Codigo();
      impressora.Ativar();
      try {
        nfce.NotasFiscais().Imprimir();
      } catch (...) {
        impressora.Desativar();
        throw;
      }
      // Deactivated before the file is handed to Spool_raw, so the receipt is finished by the time
      // it is sent.
      impressora.Desativar();
      Spool_raw(arquivo, "");
    }
    // The cut belongs to an accepted print, whereas the drawer below opens even when the user
    // declines to print.
    if (gaveta) Cortar_Papel();
  }
  if (gaveta) Abrir_Gaveta();
}

}  // namespace app
