/*
 * Connects the callbacks of the emitter and of the sale's services to the objects that act after
 * an issue. LigarPosEmissao builds the printing object and the post-emission object, gives the
 * second ownership of the first, and installs lambdas holding plain pointers to both, so those
 * lambdas are valid only while the returned object lives. Processar_Pendencias_Inicio is a
 * separate start-up step that turns a failed sweep into log lines.
 */
#include "app/emission/nfce_after/after_nfce_link.h"

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/main_form.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "app/emission/nfce/nfce_rows.h"
#include "app/emission/nfce_after/danfce_printing.h"
#include "app/emission/nfce_after/nfce_pending.h"
#include "app/emission/nfce_after/sale_reload.h"
#include "app/emission/nfce_after/vendor_archive.h"

namespace app {

void LigarArquivoNuvem(TEmissorNFCe& Emissor, const TPrincipal& Principal) {
  const TPrincipal* principal = &Principal;
  // The switch, the address and the key are asked for at each upload, not at linking time.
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

std::unique_ptr<TPosEmissaoNFCe> LigarPosEmissao(TServicosEmissaoVenda& Servicos,
                                                 TEmissorNFCe& Emissor, TPrincipal& Principal,
                                                 TVendaEmAndamento& Venda) {
  TEmissorNFCe* emissor = &Emissor;
  auto impressao = std::make_unique<TImpressaoDANFCe>(Principal.Dados(), Emissor);
  // Taken before the unique_ptr is moved into `pos`. The move changes the owner but not the
  // object's address, so the lambdas can keep using it.
  TImpressaoDANFCe* imprimir = impressao.get();
  // `dmbalc` is dereferenced here, so the automation module must exist before this call.
  auto pos = std::make_unique<TPosEmissaoNFCe>(
      Principal.Dados(), *dmbalc, Principal, Emissor,
      TOpcoesPosEmissao{.Agora = {}, .Canal = {}, .Imprimir = [imprimir](bool) {
                          // The bool argument is ignored: this route shows the preview either way.
                          imprimir->Imprimir_Consulta();
                        }});
  pos->Impressao = std::move(impressao);
  Emissor.Imprimir_DANFCe = [imprimir] { imprimir->Imprimir_DANFCe(); };
  TPosEmissaoNFCe* p = pos.get();
  Emissor.Verificar_Pendencias_NFCe = [p] { p->Verificar_Pendencias_NFCe(); };
  Emissor.Consultar_Situacao_NFCe = [p](int numero) {
    p->Consultar_Situacao_NFCe(numero, false, false);
  };
  LigarArquivoNuvem(Emissor, Principal);
  Servicos.Emitir_NFCe = [p](int Venda_, int Numero) { return p->Emitir_NFCe(Venda_, Numero); };
  Servicos.Proximo_numero_NFCe = [emissor](bool Incrementar) {
    return emissor->Proximo_numero_NFCe(Incrementar);
  };
  LigarRecarregarVenda(Servicos, Venda);
  return pos;
}

void Processar_Pendencias_Inicio(Tdm& dm, TPosEmissaoNFCe& Pos) {
  const bool serie = !LerTabelaUnica(dm.dbdados, "confignf").Texto("serie").empty();
  // An empty `serie` ends the step before the `path` table is read.
  if (!serie || !LerTabelaUnica(dm.dblocal, "path").Logico("NFCe_Resolver_pendencias_automatico"))
    return;
  try {
    Pos.Processar_Pendencias_NFCe();
  } catch (const std::exception& e) {
    // Logged and not rethrown, so a failed sweep does not stop the start-up.
    Gravar_log("PENDÊNCIAS DE NFCE NA ABERTURA: " + std::string(e.what()));
  }
  // Work left half-done is not made permanent.
  if (dm.dbdados.InTransaction()) {
    try {
      dm.dbdados.Rollback();
    } catch (const std::exception& e) {
      // A failed rollback is logged too, and the user is still alerted.
      Gravar_log("PENDÊNCIAS DE NFCE NA ABERTURA: " + std::string(e.what()));
    }
    Alerta(
        "Houve um problema ao processar pendências. Por favor contacte o suporte informando esta "
        "mensagem !",
        0);
  }
}

}  // namespace app
