// What the renderers of the fiscal documents use of the fiscal component
// they are linked to: its document list, its event batch and voiding
// request (the fiscal XML messages, with their answers), the few settings
// they read, the NFC-e QR code and consultation address, the contingency
// data of an FS-DA DANFE, and the link itself.
//
// The fiscal component implements TBalcNFeLink; until it does,
// TBalcNFeDocumentos (nfe_documents.h) stands in for it.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/document/event_model.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_event_batch.h"
#include "fiscal/xml/nfe_voiding_messages.h"
#include "platform/balc_object_list.h"
#include "platform/date_time.h"

namespace fiscal {

class TBalcDFeDANFeReport;

// Any fiscal component a renderer can be asked to link to; only an NF-e
// component (TBalcNFeLink) is accepted.
class TBalcDFeComponente {
 public:
  virtual ~TBalcDFeComponente() = default;
};

// The NFC-e QR-code text and consultation address, composed by the fiscal
// services from the settings and the services table.
class TComposicaoNFCe {
 public:
  virtual ~TComposicaoNFCe() = default;
  virtual std::string GetURLQRCode(const TNFe& FNFe) = 0;
  virtual std::string GetURLConsultaNFCe(int CUF, TBalcTipoAmbiente TipoAmbiente,
                                         double Versao) = 0;
};

class TBalcNFeLink : public TBalcDFeComponente {
 public:
  TBalcNFeLink() = default;
  TBalcNFeLink(const TBalcNFeLink&) = delete;
  TBalcNFeLink& operator=(const TBalcNFeLink&) = delete;
  // Unlinks the renderer.
  ~TBalcNFeLink() override;

  // --- document list ---
  virtual int NotasFiscaisCount() const = 0;
  virtual TNFe& NotaFiscal(int index) = 0;

  // --- event batch and voiding; null when the component has none ---
  virtual TEventoNFe* EventoNFe() = 0;
  virtual TinutNFe* InutNFe() = 0;

  // --- settings ---
  // The line-break mark of the documents' free texts ("|" by default).
  virtual std::string QuebradeLinha() const = 0;
  // "NFe" or "NFCe".
  virtual std::string GetNomeModeloDFe() const = 0;
  virtual bool EmissaoPathNFe() const = 0;
  virtual bool AdicionarLiteral() const = 0;
  // The folder rule of the file settings: the path followed by the
  // sub-folders they ask for.
  virtual std::string GetPath(std::string_view APath, std::string_view ALiteral,
                              std::string_view CNPJ, std::string_view IE,
                              platform::TDateTime Data, std::string_view ModeloDescr) = 0;

  // --- composed texts ---
  virtual std::string GetURLQRCode(const TNFe& FNFe) = 0;
  virtual std::string GetURLConsultaNFCe(int CUF, TBalcTipoAmbiente TipoAmbiente,
                                         double Versao) = 0;
  // The 36-figure contingency data of a DANFE issued in FS or FS-DA.
  virtual std::string GerarChaveContingencia(const TNFe& FNFe) = 0;

  // --- the linked renderer ---
  TBalcDFeDANFeReport* DANFE() const { return danfe_; }
  // Links the renderer (which links back) or, with null, unlinks it.
  void SetDANFE(TBalcDFeDANFeReport* ADANFE);

 private:
  friend class TBalcDFeDANFeReport;
  TBalcDFeDANFeReport* danfe_ = nullptr;
};

}  // namespace fiscal
