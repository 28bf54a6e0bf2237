// The receipts of the ESC/POS renderer besides the DANFCe: events,
// voiding, the paperless receipt and free text.
#include <algorithm>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/escpos/danfce_escpos.h"
#include "fiscal/print/escpos/escpos_text.h"
#include "platform/balc_exception.h"

namespace fiscal {

// --- event receipt ----------------------------------------------------------

void TBalcNFeDANFeESCPOS::ImprimirDANFECancelado(TNFe* ANFe) { ImprimirEVENTO(ANFe); }

// Prints the issuer header, event data, consumer, reason and QR code, reusing the DANFCe steps for
// the shared parts. Document and event are both checked before the printer is activated, so a
// missing one throws with nothing added to the Buffer.
void TBalcNFeDANFeESCPOS::ImprimirEVENTO(TNFe* ANFe) {
  TNFe* nfe = ANFe;
  if (nfe == nullptr) {
    if (BalcNFe() == nullptr) throw platform::EBalcException("Componente BalcNFe não atribuído");
    if (BalcNFe()->NotasFiscaisCount() == 0)
      throw platform::EBalcException("XML da NFe não informado, obrigatório para o modelo ESCPOS");
    nfe = &BalcNFe()->NotaFiscal(0);
  }
  // The event comes from the component even when the caller passes a document, so a document alone
  // is not enough to print.
  TEventoNFe* eventos = BalcNFe() != nullptr ? BalcNFe()->EventoNFe() : nullptr;
  if (eventos == nullptr) throw platform::EBalcException("Arquivo de Evento não informado!");
  AtivarImpressora();
  MontarCabecalho(*nfe);
  MontarCabecalhoEvento(*nfe, *eventos);
  Adicionar(MontarConsumidor(*nfe, Largura()));
  MontarJustificativaEvento(*eventos);
  // True asks for the framed form of the code, with the protocol number and date of the invoice
  // itself; those of the event are printed in its data block.
  Adicionar(MontarQRCode(*nfe, TextoQRCode(*nfe), true));
  MontarRodape();
  Impressora().Imprimir("", false, true, true, NumCopias());
}

void TBalcNFeDANFeESCPOS::MontarCabecalhoEvento(const TNFe& nfe, const TEventoNFe& eventos) {
  // Guards Items(0) below. Only the first event is printed, even if the list holds more.
  if (eventos.Evento.Count() == 0) return;
  const auto& item = eventos.Evento.Items(0);
  const TInfEvento& ev = item.InfEvento;
  const TRetInfEvento& ret = item.RetInfEvento;
  Adicionar("</fn></ce><n>Nota Fiscal para Consumidor Final</n>");
  Adicionar("Número: " + Numero(nfe) + " Série: " + Zeros(nfe.Ide.serie, 3));
  Adicionar("Emissão: " + FormatarDataHora(nfe.Ide.dEmi) + "</n>");
  // A document value of zero is left out.
  if (nfe.Total.ICMSTot.vNF > platform::Currency())
    Adicionar("Valor Documento: R$ " + FormatarValor(Dbl(nfe.Total.ICMSTot.vNF)) + "</n>");
  Adicionar(" ");
  Adicionar(C() + "CHAVE ACESSO");
  Adicionar(FormatarChaveAcesso(NumerosDaChave(nfe.infNFe.ID)));
  Adicionar("</linha_simples>");
  Adicionar("</fn><n>EVENTO</n>");
  // Pads labels to 11 columns so that the values line up: "Evento:" has 7 characters and gets 4
  // blanks, and a label of 10 keeps one.
  auto rotulo = [](const std::string& r) { return PadRight(r, 11); };
  Adicionar("</fn></ae>" + rotulo("Evento:") + ev.TipoEvento());
  Adicionar(rotulo("Descrição:") + ev.DescEvento());
  Adicionar(rotulo("Orgão:") + std::to_string(ev.cOrgao()));
  // The environment is read from the authority's reply, not from the request. Whatever is not
  // production prints the no-fiscal-value text, so an unexpected value is not shown as a valid
  // event.
  Adicionar(rotulo("Ambiente:") + (ret.tpAmb != TBalcTipoAmbiente::taProducao
                                       ? "HOMOLOGAÇÃO - SEM VALOR FISCAL"
                                       : "PRODUCAO"));
  Adicionar(rotulo("Emissão:") + FormatarDataHora(ev.dhEvento));
  Adicionar(rotulo("Sequencia:") + std::to_string(ev.nSeqEvento));
  Adicionar(rotulo("Versão:") + ev.versaoEvento);
  // Status, protocol and registration date also come from the reply, while the lines above from
  // type to version describe the request.
  Adicionar(rotulo("Status:") + ret.xMotivo);
  Adicionar(rotulo("Protocolo:") + ret.nProt);
  Adicionar(rotulo("Registro:") + FormatarDataHora(ret.dhRegEvento));
  Adicionar("</linha_simples>");
}

// Prints one text block at most. A justification wins over a correction text, and if both are
// empty not even the rule or the title is added.
void TBalcNFeDANFeESCPOS::MontarJustificativaEvento(const TEventoNFe& eventos) {
  if (eventos.Evento.Count() == 0) return;
  const TDetEvento& det = eventos.Evento.Items(0).InfEvento.detEvento;
  if (!det.xJust.empty()) {
    Adicionar("</linha_simples>");
    Adicionar("</fn></ce><n>JUSTIFICATIVA</n>");
    Adicionar("</fn></ae>" + det.xJust);
  } else if (!det.xCorrecao.empty()) {
    Adicionar("</linha_simples>");
    Adicionar("</fn></ce><n>CORREÇÃO</n>");
    Adicionar("</fn></ae>" + det.xCorrecao);
  }
}

// --- voiding receipt ----------------------------------------------------------

void TBalcNFeDANFeESCPOS::ImprimirINUTILIZACAO(TNFe* ANFe) {
  TNFe* nfe = ANFe;
  if (nfe == nullptr) {
    if (BalcNFe() == nullptr) throw platform::EBalcException("Componente BalcNFe não atribuído");
    // The document is optional here, as voiding concerns a range of numbers. An empty list
    // therefore leaves nfe null instead of throwing, and the issuer header is skipped further
    // down.
    if (BalcNFe()->NotasFiscaisCount() > 0) nfe = &BalcNFe()->NotaFiscal(0);
  }
  // The voiding data is the required part and comes from the component, so calling without a
  // component fails even if a document is passed.
  TinutNFe* inut = BalcNFe() != nullptr ? BalcNFe()->InutNFe() : nullptr;
  if (inut == nullptr) throw platform::EBalcException("Objeto de inutilização não atribuído.");
  // Called just for its null check, so that a missing printer throws before lines are built. It
  // does not activate the printer.
  Impressora();
  MontarTituloInutilizacao();
  if (nfe != nullptr) {
    MontarCabecalho(*nfe);
    Adicionar("</linha_simples>");
  }
  MontarDadosInutilizacao(*inut);
  // The reason is taken from the reply record, like the data block above it, and the title is
  // dropped along with an empty text.
  if (!inut->RetInutNFe.xJust.empty()) {
    Adicionar("</fn></ce><n>JUSTIFICATIVA</n>");
    Adicionar("</fn></ae>" + inut->RetInutNFe.xJust);
    Adicionar("</linha_simples>");
  }
  MontarRodape();
  Impressora().Imprimir("", false, true, true, NumCopias());
}

void TBalcNFeDANFeESCPOS::MontarTituloInutilizacao() {
  Adicionar("</ce>" + C() + "<n>" + QuebrarLinhas("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", Largura()) +
            "</n>");
  Adicionar("</ae> Não possui valor fiscal, simples representação do fato indicado abaixo.");
  Adicionar("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA");
  Adicionar("</linha_simples>");
}

void TBalcNFeDANFeESCPOS::MontarDadosInutilizacao(const TinutNFe& inut) {
  const TRetInutNFe& r = inut.RetInutNFe;
  // The longest label, "NUM. INUTILIZADA:", has 17 characters, so a width of 18 keeps one blank
  // before the values. A longer label would need a larger width.
  auto rotulo = [](const std::string& t) { return PadRight(t, 18); };
  Adicionar("</fn></ce><n>INUTILIZAÇÃO</n>");
  Adicionar("</fn></ae>" + rotulo("ÓRGÃO:") + std::to_string(r.cUF));
  // Only production prints as such; other values get the no-fiscal-value text.
  Adicionar(rotulo("AMBIENTE:") + (r.tpAmb == TBalcTipoAmbiente::taProducao
                                       ? "PRODUÇÃO"
                                       : "HOMOLOGAÇÃO - SEM VALOR FISCAL"));
  Adicionar(rotulo("ANO:") + std::to_string(r.ano));
  Adicionar(rotulo("MODELO:") + std::to_string(r.Modelo));
  Adicionar(rotulo("SERIE:") + std::to_string(r.Serie));
  // First and last number of the range, both printed even when equal: voiding just number 10 gives
  // "10 a 10".
  Adicionar(rotulo("NUM. INUTILIZADA:") + std::to_string(r.nNFIni) + " a " + std::to_string(r.nNFFin));
  Adicionar(rotulo("STATUS:") + std::to_string(r.cStat) + " - " + r.xMotivo);
  Adicionar(rotulo("NÚM. PROTOCOLO:") + r.nProt + " " + FormatarDataHora(r.dhRecbto));
  Adicionar("</linha_simples>");
}

// --- paperless receipt and free text -----------------------------------------

void TBalcNFeDANFeESCPOS::ImprimirCupomVerde(const std::string& QRCode,
                                             const std::string& MsgRodape, TNFe* ANFe) {
  TNFe* nfe = ANFe;
  if (nfe == nullptr) {
    if (BalcNFe() == nullptr) throw platform::EBalcException("Componente BalcNFe não atribuído");
    // The same selection as for the DANFCe: the first loaded document, or an exception if the list
    // is empty.
    nfe = &DefinirDocumento(nullptr);
  }
  AtivarImpressora();
  Adicionar("<n>" + NumerosDaChave(nfe->infNFe.ID) + "</n>");
  Adicionar(" ");
  // The half-width form is wrapped for the right-hand region and split into lines, because the
  // region's height is computed from their number.
  const auto linhas = Linhas(MontarIdentificacao(*nfe, Largura() / 2, true));
  std::string l;
  for (std::size_t i = 0; i < linhas.size(); ++i) l += (i > 0 ? "\r\n" : "") + linhas[i];
  const int t = Impressora().CalcularAlturaTexto(static_cast<int>(linhas.size()));
  const int esquerda = std::max(270 - t / 2, 0) / 2;
  // The code's text is the caller's argument, not the one stored in the document. This entry opens
  // page mode and the next one closes it, so nothing may be added between them that should print
  // outside the regions.
  Adicionar("<mp>" + Regiao(esquerda, t, 270 - esquerda) + MontarQRCode(*nfe, QRCode, false));
  Adicionar(Regiao(270, t, 325) + l + "</mp>");
  Adicionar("</ce>" + C() + MsgRodape);
  MontarRodape();
  // A single copy, whatever NumCopias says.
  Impressora().Imprimir("", false, true, true, 1);
}

void TBalcNFeDANFeESCPOS::ImprimirRelatorio(const std::vector<std::string>& ATexto, int AVias,
                                            bool ACortaPapel, bool ALogo) {
  // Checks for a printer without activating it, as in the voiding receipt.
  Impressora();
  Adicionar("</zera>" + std::string(ALogo ? "</ce></logo>" : "") + "</ae>");
  // Lines go in as given, with no wrapping and no condensed prefix, so the caller must fit them to
  // the paper and may use the printer's tags in them.
  for (const auto& linha : ATexto) Adicionar(linha);
  // The argument decides between cut and feed here, not the printer's CortaPapel setting that
  // MontarRodape follows.
  Adicionar(ACortaPapel ? "</corte>" : "</pular_linhas>");
  Impressora().Imprimir("", true, true, true, AVias);
}

}  // namespace fiscal
