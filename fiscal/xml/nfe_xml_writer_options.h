// Settings of the NF-e writer on top of the base writer's own.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/xmlkit/xml_writer_base.h"

namespace fiscal {

class TNFeXmlWriterOptions : public TBalcXmlWriterOptions {
 public:
  // Pads a one- or two-digit address number to three digits.
  bool AjustarTagNro = false;
  // False leaves the IPI group out for the non-taxed situations.
  bool GerarTagIPIparaNaoTributado = true;
  // Completes a missing municipality code or name from the list.
  bool NormatizarMunicipios = false;
  std::string PathArquivoMunicipios;
  TBalcTagAssinatura GerarTagAssinatura = TBalcTagAssinatura::taSomenteSeAssinada;
  // Checks the state registrations of issuer, recipient and carrier.
  bool ValidarInscricoes = false;
  bool ValidarListaServicos = false;
  // Layout 4.00: the invoice fields of the billing group are required.
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
  TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
};

}  // namespace fiscal
