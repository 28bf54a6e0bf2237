// The operations of TBalcNFe that send events (a batch, correction
// letters, the cancellation of the loaded documents) and fetch distributed
// documents through the holder's steps.
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "fiscal/services/webservices/web_services.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// At most this many events go in one batch.
constexpr int kMaximoEventos = 20;

}  // namespace

// Completes the events in place and then sends them together. Every event is checked before the
// one call that sends, so a failure on the way sends nothing, though events already visited keep
// what was filled in.
bool TBalcNFe::EnviarEvento(std::int64_t idLote) {
  TEventoNFe& lote = *EventoNFe();
  if (lote.Evento.Count() == 0) {
    GerarException("ERRO: Nenhum Evento adicionado ao Lote");
    return false;
  }
  if (lote.Evento.Count() > kMaximoEventos) {
    GerarException(
        "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
        std::to_string(lote.Evento.Count()));
    return false;
  }
  TNFeEnvEvento& envio = WebServices().EnvEvento();
  envio.idLote = idLote;

  TNotasFiscais& notas = NotasFiscais();
  for (int i = 0; i < lote.Evento.Count(); ++i) {
    TInfEvento& evento = lote.Evento.Items(i).InfEvento;
    // A sequence of 0 counts as not set. The environment, by contrast, is overwritten whatever the
    // caller gave.
    if (evento.nSeqEvento == 0) evento.nSeqEvento = 1;
    evento.tpAmb = Configuracoes().WebServices().Ambiente;
    // With no document loaded there is nothing to complete from: issuer, key and protocol must
    // then come from the caller.
    if (notas.Count() == 0) continue;

    const std::string chave = platform::SomenteNumeros(evento.chNFe);
    // An event without a key takes the first loaded document; one with a key must match a document
    // of the list, compared by its figures alone.
    fiscal::NotaFiscal* nota = &notas.Items(0);
    if (!chave.empty()) {
      nota = nullptr;
      for (int j = 0; j < notas.Count() && nota == nullptr; ++j)
        if (notas.Items(j).NumID() == chave) nota = &notas.Items(j);
      if (nota == nullptr) {
        GerarException("Não existe NFe com a chave [" + chave + "] carregada");
        return false;
      }
    }
    // Only blanks are filled, so a value given by the caller stands.
    if (platform::Aparar(evento.CNPJ).empty()) evento.CNPJ = nota->NFe().Emit.CNPJCPF;
    if (chave.empty()) evento.chNFe = nota->NumID();
    // The protocol of a cancellation is sought in three places: the event, the loaded document
    // and, last, a consultation. The key is filled in just above because that consultation needs
    // it.
    if (evento.tpEvento == TBalcTipoEvento::teCancelamento &&
        platform::Aparar(evento.detEvento.nProt).empty()) {
      evento.detEvento.nProt = nota->NFe().procNFe.nProt;
      if (platform::Aparar(evento.detEvento.nProt).empty()) {
        TNFeConsulta& consulta = WebServices().Consulta();
        consulta.SetNFeChave(evento.chNFe);
        if (!consulta.Executar()) {
          GerarException(consulta.Msg());
          return false;
        }
        evento.detEvento.nProt = consulta.Protocolo();
      }
    }
  }

  const bool resultado = envio.Executar();
  if (!resultado) GerarException(envio.Msg());
  return resultado;
}

bool TBalcNFe::EnviarCartaCorrecao(std::int64_t idLote) {
  TEventoNFe& lote = *EventoNFe();
  // The letters are copied into the shared event batch, replacing what it held. EnviarEvento
  // completes the copies, so CartaCorrecao().CCe stays as the caller prepared it. With no letters
  // the batch is empty and EnviarEvento refuses it.
  lote.Evento.Clear();
  const TEventoNFe& cartas = CartaCorrecao().CCe;
  for (int i = 0; i < cartas.Evento.Count(); ++i) {
    const TInfEvento& de = cartas.Evento.Items(i).InfEvento;
    TInfEvento& para = lote.Evento.New().InfEvento;
    para.CopiarIdentificacao(de);
    para.detEvento.versao = de.detEvento.versao;
    para.detEvento.descEvento = de.detEvento.descEvento;
    para.detEvento.SetxCondUso(de.detEvento.xCondUso());
    para.detEvento.xCorrecao = de.detEvento.xCorrecao;
    // Set after the identification is copied, so each event goes out as a correction letter
    // whatever type the source had.
    para.tpEvento = TBalcTipoEvento::teCCe;
  }
  return EnviarEvento(idLote);
}

// Documents are handled one after the other and the first failure reported here ends the loop;
// those cancelled before it stay cancelled. Every batch carries the same ALote.
bool TBalcNFe::Cancelamento(const std::string& AJustificativa, std::int64_t ALote) {
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() == 0) {
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!");
    return false;
  }
  for (int i = 0; i < notas.Count(); ++i) {
    fiscal::NotaFiscal& nota = notas.Items(i);
    TNFeConsulta& consulta = WebServices().Consulta();
    consulta.SetNFeChave(nota.NumID());
    if (!consulta.Executar()) {
      GerarException(consulta.Msg());
      return false;
    }

    TEventoNFe& lote = *EventoNFe();
    lote.Evento.Clear();
    TInfEvento& evento = lote.Evento.New().InfEvento;
    // EnviarEvento looks this key up in the loaded list, so the key the consultation holds must be
    // that of a loaded document.
    const std::string chave = consulta.NFeChave();
    evento.CNPJ = nota.NFe().Emit.CNPJCPF;
    const std::string uf = chave.substr(0, 2);
    // The issuing body is the state code that opens the key: 35 for a key starting with 35. The
    // test before std::stoi gives 0 for a short or non-numeric start, where the conversion could
    // throw.
    evento.SetcOrgao(uf.size() == 2 && platform::SomenteNumeros(uf) == uf ? std::stoi(uf) : 0);
    evento.dhEvento = platform::Now();
    evento.tpEvento = TBalcTipoEvento::teCancelamento;
    evento.chNFe = chave;
    // Filled from the consultation just made, which spares EnviarEvento a second one unless it is
    // blank.
    evento.detEvento.nProt = consulta.Protocolo();
    evento.detEvento.xJust = AJustificativa;
    try {
      EnviarEvento(ALote);
    } catch (const std::exception& e) {
      // The authority's reason tells more than the failure raised inside;
      // without an answer, the failure's own text stays.
      const std::string& motivo = WebServices().EnvEvento().EventoRetorno().xMotivo;
      GerarException(motivo.empty() ? std::string(e.what()) : motivo);
      return false;
    }
  }
  return true;
}

bool TBalcNFe::DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF,
                               const std::string& AultNSU, const std::string& ANSU,
                               const std::string& AchNFe) {
  TDistribuicaoDFe& dist = WebServices().DistribuicaoDFe();
  // All five fields are written on each call, so the empty texts passed by the three narrower
  // methods below also erase the criteria of an earlier query.
  dist.cUFAutor = AcUFAutor;
  dist.CNPJCPF = ACNPJCPF;
  dist.ultNSU = AultNSU;
  dist.NSU = ANSU;
  dist.chNFe = AchNFe;
  const bool resultado = dist.Executar();
  if (!resultado) GerarException(dist.Msg());
  return resultado;
}

bool TBalcNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF,
                                        const std::string& AultNSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, {}, {});
}

bool TBalcNFe::DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF,
                                     const std::string& ANSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, ANSU, {});
}

bool TBalcNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF,
                                          const std::string& AchNFe) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, {}, AchNFe);
}

}  // namespace fiscal
