// TEventoNFe: a batch of NF-e / NFC-e events and the writer of its request
// document envEvento. Every event carries infEvento with the detEvento of
// its type; the batch also reads stored event files back into new entries
// (nfe_event_read.cpp). Content problems never stop the writing: they
// become lines of ListaDeAlertas, and the text is produced anyway; a value
// holding a character XML cannot carry is refused (EBalcDFeException).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/document/event_model.h"
#include "fiscal/model/xmlkit/xml_signature.h"
#include "fiscal/model/xmlkit/xml_writer_base.h"
#include "platform/balc_object_list.h"

namespace fiscal {

class TInfEventoCollectionItem {
 public:
  TInfEvento InfEvento;
  TSignature signature;
  // The authority's answer for this event, once it came back.
  TRetInfEvento RetInfEvento;
  // The event's text when it was read from a file.
  std::string XML;
};

class TInfEventoCollection : public platform::TBalcObjectList<TInfEventoCollectionItem> {};

class TEventoNFe : public TBalcXmlWriter {
 public:
  using TNode = std::unique_ptr<TBalcXmlNode>;

  TEventoNFe() = default;

  std::int64_t idLote = 0;
  // Assigning another list (by move) takes over its entries.
  TInfEventoCollection Evento;
  // Layout version of the event service ("1.00"): versao of envEvento,
  // evento and detEvento, and verEvento.
  std::string Versao;
  // The last generated request.
  std::string XmlEnvio;

  // Builds envEvento into XmlEnvio (no line breaks, no declaration) and
  // sets every event's id. Always true.
  bool GerarXml() override;

  // Name of the request file for a batch of that type; EventoException
  // for a type without one.
  std::string ObterNomeArquivo(TBalcTipoEvento tipo) const;

  // A stored event file (or text) read into a new entry of the batch; the
  // entry is added even when reading fails. True when the text was read.
  bool LerXML(const std::string& CaminhoArquivo);
  bool LerXMLFromString(const std::string& AXML);

  // Refuses (EBalcDFeException) a text that XML cannot carry, then the
  // base's node.
  std::unique_ptr<TBalcXmlNode> AddNode(TBalcTipoCampo Tipo, std::string_view ID,
                                        std::string_view TAG, int min, int max, int ocorrencias,
                                        const TBalcXmlValue& valor, std::string_view Descricao = {},
                                        bool ParseTextoXML = true,
                                        std::string_view Atributo = {}) override;

  // The "ID" + code + key digits + two-digit sequence of an event.
  static std::string IdDoEvento(const TInfEvento& evento);

 protected:
  std::unique_ptr<TBalcXmlWriterOptions> CreateOptions() const override;

 private:
  TNode GerarInfEvento(TInfEvento& evento);
  TNode GerarDetEvento(const TInfEvento& evento);
  // dhEvento-style text with the UTC offset of a state code (or abbreviation).
  std::string DataHoraUTC(platform::TDateTime valor, int cUF) const;
  std::string DataHoraUTC(platform::TDateTime valor, std::string_view uf) const;
  // The children of detEvento after descEvento, by type.
  void GerarAutor(TBalcXmlNode* det, const TDetEvento& d, std::string_view codigos,
                  std::string_view tpAutor);
  void GerarEPEC(TBalcXmlNode* det, const TInfEvento& evento);
  void GerarDetalhesEntrega(TBalcXmlNode* det, const TInfEvento& evento);
  void GerarConcFinanceira(TBalcXmlNode* det, const TInfEvento& evento);
  void GerarReforma(TBalcXmlNode* det, const TInfEvento& evento);
  void AlertaOcorrencias(int quantos, int maximo, std::string_view id, std::string_view tag);
};

}  // namespace fiscal
