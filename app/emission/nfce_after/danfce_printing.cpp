#include "app/emission/nfce_after/danfce_printing.h"

#include <filesystem>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "app/emission/nfce/nfce_rows.h"
#include "app/emission/printing/raw_spool.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/emission/printing/workstation_printer.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/currency.h"
#include "platform/rounding.h"

namespace app {

namespace {

constexpr const char* kSistema = "Quorvantis - NFCe 4.1 - Brenvo";
constexpr const char* kMascara3 = "###,###,###,##0.000";

bool Inteiro(const std::string& texto, int& valor) {
  try {
    std::size_t fim = 0;
    valor = std::stoi(texto, &fim);
    return fim == texto.size();
  } catch (const std::exception&) {
    return false;
  }
}

platform::Currency Valor4(double valor) {
  return platform::Currency::from_double(platform::RoundABNT(valor, 4));
}

}  // namespace

void TImpressaoDANFCe::Imprimir_Consulta() {
  auto& nfce = emissor_.nfce();
  nfce.SetDANFE(&danfece);
  danfece.MostraPreview = true;
  nfce.NotasFiscais().Imprimir();
}

int TImpressaoDANFCe::LarguraBobina(const std::string& texto) {
  if (texto.empty()) return 280;
  int valor = 0;
  return Inteiro(texto, valor) ? valor : 0;
}

int TImpressaoDANFCe::Modelo(const std::string& texto) {
  int valor = 0;
  if (texto.empty() || !Inteiro(texto, valor)) return 0;
  return valor >= 0 && valor <= 2 ? valor : -1;
}

void TImpressaoDANFCe::Imprimir_DANFCe() {
  const TLinhaNFCe path = LerTabelaUnica(dm_.dblocal, "path");
  const TLinhaNFCe sistema = LerTabelaUnica(dm_.dbdados, "sistema");
  const bool gaveta = path.Logico("NFCE_Acionar_Gaveta_Guilhotina");
  const bool imprimir =
      !path.Logico("NFCE_Perguntar_Para_Imprimir") || Alerta("Imprimir a NFCe ?!", 1);
  if (imprimir) {
    auto& nfce = emissor_.nfce();
    const int modelo = Modelo(path.Texto("NFCE_danfce_modelo"));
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
      Inteiro(path.Texto("NFCE_avanco_impressora_ESC_POS"), avanco);
      impressora.LinhasEntreCupons = avanco;
      impressora.EspacoEntreLinhas = 50;
      r.Sistema = kSistema;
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
      impressora.Desativar();
      Spool_raw(arquivo, "");
    }
    if (gaveta) Cortar_Papel();
  }
  if (gaveta) Abrir_Gaveta();
}

}  // namespace app
