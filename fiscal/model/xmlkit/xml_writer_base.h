// TBalcXmlWriter: the base of the writers that turn a fiscal model into an
// XML document. Every leaf goes through AddNode, which formats the typed
// value, checks it against the layout's sizes and records alerts instead of
// failing: required fields are always written, optional ones are left out
// when empty, zero or a null date, and numbers carry a fixed number of
// decimals.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/model/xmlkit/xml_signature.h"
#include "fiscal/model/xmlkit/xml_values.h"

namespace fiscal {

class TBalcXmlWriterOptions {
 public:
  virtual ~TBalcXmlWriterOptions() = default;

  // Decimal separator of the numbers AddNode writes.
  char DecimalChar = '.';
  // Alerts are recorded but no element is made.
  bool SomenteValidar = false;
  bool RetirarEspacos = true;
  bool RetirarAcentos = true;
  // Kept for the owner; the base never reads it.
  bool IdentarXML = false;
  // Numbers without a fractional part are written as integers.
  bool SuprimirDecimais = false;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  // What a line break inside a text content becomes.
  std::string QuebraLinha = ";";
};

class TBalcXmlWriter {
 public:
  TBalcXmlWriter();
  virtual ~TBalcXmlWriter() = default;
  TBalcXmlWriter(const TBalcXmlWriter&) = delete;
  TBalcXmlWriter& operator=(const TBalcXmlWriter&) = delete;

  // Alert lines in the order recorded.
  std::vector<std::string> ListaDeAlertas;
  // Namespace prefix put before every element name CreateElement makes.
  std::string PrefixoPadrao;

  // Saved without declaration and with no self-closing empty elements.
  TBalcXmlDocument& Document() { return document_; }
  const TBalcXmlDocument& Document() const { return document_; }
  // Made by CreateOptions on first use.
  TBalcXmlWriterOptions& Opcoes();

  virtual std::unique_ptr<TBalcXmlNode> CreateElement(std::string_view AName,
                                                      std::string_view ANamespace = {},
                                                      std::string_view APrefix = {});

  // One leaf element, or null when it is not to be written. `ocorrencias`:
  // 1 required, 0 optional, negative never written. `atributo` is
  // "name=value".
  virtual std::unique_ptr<TBalcXmlNode> AddNode(TBalcTipoCampo Tipo, std::string_view ID,
                                                std::string_view TAG, int min, int max,
                                                int ocorrencias, const TBalcXmlValue& valor,
                                                std::string_view Descricao = {},
                                                bool ParseTextoXML = true,
                                                std::string_view Atributo = {});

  // The CPF element for 1 to 11 letters and digits, the CNPJ element
  // otherwise; zero-filled to 11 or 14 when asked.
  std::unique_ptr<TBalcXmlNode> AddNodeCNPJCPF(std::string_view IDCNPJ, std::string_view IDCPF,
                                               std::string_view CNPJCPF, bool obrigatorio = true,
                                               bool PreencheZeros = true);
  // A Brazilian CNPJ of exactly 14 digits; an empty CNPJ element abroad.
  std::unique_ptr<TBalcXmlNode> AddNodeCNPJ(std::string_view ID, std::string_view CNPJ,
                                            int cPais, bool obrigatorio);

  // Records one alert line when the message is not blank.
  void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
               std::string_view Alerta);

  // The detached Signature element of the signature's values.
  std::unique_ptr<TBalcXmlNode> GerarSignature(const TSignature& ASignature);

  virtual std::string ObterNomeArquivo() const { return {}; }
  // Builds the whole document into Document.
  virtual bool GerarXml() = 0;

 protected:
  virtual std::unique_ptr<TBalcXmlWriterOptions> CreateOptions() const = 0;

 private:
  TBalcXmlDocument document_;
  std::unique_ptr<TBalcXmlWriterOptions> opcoes_;
};

// `value` with exactly `decimals` places, rounded from the double with
// halves away from zero, no thousands separator.
std::string FormatarDecimal(double value, int decimals, char decimal_char = '.');

}  // namespace fiscal
