// TNFeRecepcao: sends the documents of the list as one authorisation
// batch (enviNFe). NFC-e batches, and NF-e batches on request, are
// synchronous: the answer carries the protocol, merged into its document
// at once; otherwise the answer is a receipt to query (TNFeRetRecepcao).
#pragma once

#include <memory>
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/webservices/nfe_web_service.h"
#include "platform/date_time.h"

namespace fiscal {

class TretEnvDFe;
class TRetConsSitNFe;

class TNFeRecepcao : public TNFeWebService {
 public:
  TNFeRecepcao(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais);
  ~TNFeRecepcao() override;
  std::string ClassName() const override { return "TNFeRecepcao"; }
  void Clear() override;

  std::string Lote() const;
  void SetLote(std::string_view AValue) { lote_ = AValue; }
  bool Sincrono() const { return sincrono_; }
  void SetSincrono(bool AValue) { sincrono_ = AValue; }
  bool Zipado() const { return zipado_; }
  void SetZipado(bool AValue) { zipado_ = AValue; }
  std::string Recibo() const;

  const std::string& versao() const { return versao_; }
  TBalcTipoAmbiente TpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  int cUF() const { return cUF_; }
  const std::string& xMotivo() const { return xMotivo_; }
  platform::TDateTime dhRecbto() const { return dhRecbto_; }
  int TMed() const { return TMed_; }
  const std::string& Protocolo() const { return protocolo_; }

 protected:
  void InicializarServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarMsgLog() override;
  std::string GerarPrefixoArquivo() override;
  // Asks the authority for the documents first: none is sent again once
  // it is known there.
  bool PodeReenviar() override;

 private:
  bool LeituraAssincrona() const;

  TNotasFiscais& notas_;
  TdocVersaoDF versao_df_ = TdocVersaoDF::ve400;
  std::unique_ptr<TretEnvDFe> retorno_lote_;
  std::unique_ptr<TRetConsSitNFe> retorno_sincrono_;
  std::string lote_;
  bool sincrono_ = false;
  bool zipado_ = false;
  std::string recibo_;
  std::string versao_;
  TBalcTipoAmbiente tpAmb_ = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  int cUF_ = 0;
  std::string xMotivo_;
  platform::TDateTime dhRecbto_ = 0;
  int TMed_ = 0;
  std::string protocolo_;
};

}  // namespace fiscal
