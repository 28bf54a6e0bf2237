#include "app/emission/nfce_after/after_nfce_link.h"

#include "app/emission/nfce/nfce_emitter.h"
#include "app/emission/nfce_after/sale_reload.h"
#include "app/emission/nfce_after/vendor_archive.h"

namespace app {

void LigarArquivoNuvem(TEmissorNFCe& Emissor, const TPrincipal& Principal) {
  const TPrincipal* principal = &Principal;
  Emissor.Enviar_XML_Nuvem = [principal](const std::string& arquivo) {
    // Its answer is not acted on: the XML stays in the data folder.
    if (Arquivo_Nuvem_Ligado())
      Enviar_XML_Nuvem(Endereco_Arquivo_Nuvem(*principal), Chave_Servicos_Fornecedor(), arquivo);
  };
}

void LigarRecarregarVenda(TServicosEmissaoVenda& Servicos, TVendaEmAndamento& Venda) {
  TVendaEmAndamento* venda = &Venda;
  Servicos.Recarregar_Venda = [venda](int Numero) { Recarregar_Venda(*venda, Numero); };
}

}  // namespace app
