/*
 * Both entry points fill an NF-e component and its linked renderer from single-row tables:
 * `confignf` and `sistema` in `dbdados`, `path` in `dblocal`. Configurar_NFe does the whole
 * set-up, starting from the common component configuration and then setting what the NF-e needs.
 * Configurar_DANFE reads the print options afresh, applies them and prints the loaded notes. Both
 * pick the layout through LayoutDANFE with the renderer's current type as the fallback, so a
 * workstation without a valid choice keeps what the renderer already has.
 */
#include "app/emission/nfce/nfe_settings.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "app/core/data/data_module.h"
#include "app/core/services/automation_module.h"
#include "app/emission/nfce/fiscal_component_setup.h"
#include "app/emission/nfce/nfce_rows.h"
#include "fiscal/print/base/danfe_report.h"
#include "fiscal/print/danfe/danfe_rl.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The DANFE layout of `NFe_DANFE_Modelo`: 0 portrait, 1 landscape, 2
// simplified; another value keeps `atual`.
fiscal::TBalcTipoImpressao LayoutDANFE(const TLinhaNFCe& path, fiscal::TBalcTipoImpressao atual) {
  // Null is tested first, so an unset column is not read as a number, where 0 would select
  // portrait.
  if (path.Nulo("NFe_DANFE_Modelo")) return atual;
  switch (path.Inteiro("NFe_DANFE_Modelo")) {
    case 0: return fiscal::TBalcTipoImpressao::tiRetrato;
    case 1: return fiscal::TBalcTipoImpressao::tiPaisagem;
    case 2: return fiscal::TBalcTipoImpressao::tiSimplificado;
    default: return atual;
  }
}

// The error_code overload turns a failed lookup into false instead of an exception, so an
// unreachable folder does not stop the set-up. A directory also gives false.
bool ArquivoExiste(const std::string& caminho) {
  std::error_code erro;
  return !caminho.empty() && fs::is_regular_file(caminho, erro);
}

}  // namespace

void Configurar_NFe(Tdm& dm, Tdmbalc& dmbalc, fiscal::TBalcNFe& nfe,
                    const std::string& pasta_schemas) {
  // Runs before the assignments below, so that they have the last word on any setting both touch.
  ConfigurarComponenteFiscal(nfe, dm, dmbalc, false,
                             pasta_schemas.empty() ? PastaSchemasPadrao() : pasta_schemas);
  const fs::path trabalho = dmbalc.PastaTrabalho();
  const TLinhaNFCe confignf = LerTabelaUnica(dm.dbdados, "confignf");
  const TLinhaNFCe sistema = LerTabelaUnica(dm.dbdados, "sistema");
  const TLinhaNFCe path = LerTabelaUnica(dm.dblocal, "path");
  auto& conf = nfe.Configuracoes();

  // The document: no CSC; the billing fields required.
  auto& geral = conf.Geral();
  geral.SetFormaEmissao(fiscal::TBalcTipoEmissao::teNormal);
  geral.Salvar = true;
  geral.SetModeloDF(fiscal::TdocModeloDF::moNFe);
  geral.SetVersaoDF(fiscal::TdocVersaoDF::ve400);
  geral.CamposFatObrigatorios = true;

  // The component's folders, below the working folder.
  const std::string pasta_nfe = ConfigurarArquivos(nfe, trabalho, "nfe");

  // The A4 DANFE renderer linked to the component, when there is one.
  if (fiscal::TBalcDFeDANFeReport* danfe = nfe.DANFE()) {
    danfe->SetPathPDF(pasta_nfe);
    danfe->Sistema = "Quorvantis - NFCe 4.1 - Brenvo";
    danfe->SetTipoDANFE(fiscal::TBalcTipoImpressao::tiNFCe);
    danfe->Email = sistema.Texto("email");
    // Only a positive margin is taken: 5 gives 5, while 0 or -1 gives 3.5, so a margin of zero
    // cannot be chosen.
    danfe->MargemEsquerda =
        path.Numero("NFE_Margem_Esquerda") > 0 ? path.Numero("NFE_Margem_Esquerda") : 3.5;
    danfe->MargemDireita =
        path.Numero("NFE_Margem_Direita") > 0 ? path.Numero("NFE_Margem_Direita") : 3.5;
    // A missing file leaves the renderer's Logo as it was rather than clearing it.
    if (ArquivoExiste(path.Texto("NFe_Pasta_Logo"))) danfe->Logo = path.Texto("NFe_Pasta_Logo");
    // Logo position, watermark and EAN display are set through this derived type; another renderer
    // gets just the common options.
    auto* a4 = dynamic_cast<fiscal::TBalcNFeDANFeRL*>(danfe);
    if (a4 != nullptr) {
      a4->LogoemCima = false;
      if (ArquivoExiste(path.Texto("NFe_Pasta_Marca_Agua")))
        a4->MarcadAgua = path.Texto("NFe_Pasta_Marca_Agua");
    }
    // Comes after the first SetTipoDANFE, so a valid choice replaces it: 1 gives tiPaisagem, while
    // null or 7 passes back what TipoDANFE() reports at this point.
    danfe->SetTipoDANFE(LayoutDANFE(path, danfe->TipoDANFE()));
    if (a4 != nullptr) a4->SetExibeEAN(false);
  }

  // The environment.
  conf.WebServices().Ambiente = confignf.Inteiro("operacao") != 0
                                    ? fiscal::TBalcTipoAmbiente::taProducao
                                    : fiscal::TBalcTipoAmbiente::taHomologacao;
}

void Configurar_DANFE(Tdm& dm, fiscal::TBalcNFe& nfe) {
  const TLinhaNFCe path = LerTabelaUnica(dm.dblocal, "path");
  const TLinhaNFCe sistema = LerTabelaUnica(dm.dbdados, "sistema");
  if (fiscal::TBalcDFeDANFeReport* danfe = nfe.DANFE()) {
    danfe->MostraPreview = path.Logico("NFe_DANFE_Mostrar_preview");
    danfe->Impressora = path.Texto("NFe_Impressora_Padrao_Nome");
    danfe->ChaveTributos = sistema.Texto("ibpt_chave");
    danfe->SetTipoDANFE(LayoutDANFE(path, danfe->TipoDANFE()));
    // Each loaded note takes the type read back from the renderer, so its tpImp agrees with the
    // layout used. This has to follow SetTipoDANFE and precede Imprimir.
    for (int i = 0; i < nfe.NotasFiscais().Count(); ++i)
      nfe.NotasFiscais()[i].NFe().Ide.tpImp = danfe->TipoDANFE();
  }
  nfe.NotasFiscais().Imprimir();
}

}  // namespace app
