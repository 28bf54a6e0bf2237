// TBalcValidador: the document-number validator of the component pack. It
// checks and formats one document of a chosen kind; the characters of
// `IgnorarChar` (default "./-") are dropped before the check.
#pragma once

#include <string>

namespace platform {

enum class TBalcValTipoDocto { docCPF, docCNPJ, docInscEstadual, docGTIN, docPrefixoGTIN };

class TBalcValidador {
 public:
  TBalcValTipoDocto TipoDocto = TBalcValTipoDocto::docCPF;
  std::string Documento;
  // The state abbreviation for a state registration.
  std::string Complemento;
  std::string IgnorarChar = "./-";
  bool PermiteVazio = false;

  // True when the document is valid; otherwise MsgErro() says why.
  bool Validar();
  const std::string& MsgErro() const { return msg_erro_; }

  // The document with the display mask of its kind (CPF, CNPJ, the state
  // registration by the mask of the state in `Complemento`); other kinds
  // are returned without the ignored characters.
  std::string Formatar() const;

 private:
  std::string Limpo() const;
  std::string msg_erro_;
};

// Message of the validator for one document, empty when valid (no empty
// documents allowed).
std::string ErroDocumento(TBalcValTipoDocto tipo, const std::string& documento,
                          const std::string& complemento = {});

}  // namespace platform
