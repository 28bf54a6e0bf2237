// The operations of TBalcNFe that drive its document list and web-service
// steps, its status, printing of events and voidings, and the renderers'
// link.
#include <cmath>

#include "fiscal/print/base/danfe_report.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "fiscal/services/webservices/web_services.h"
#include "platform/text_utils.h"

namespace fiscal {

// Defined here, where TNotasFiscais and TWebServices are complete types; the header only
// forward-declares them, and unique_ptr needs the full type to delete. The explicit resets keep
// the order fixed even if the members are declared in another order, and the base part is still
// alive while they run.
TBalcNFe::~TBalcNFe() {
  // The steps go before the lists they work on.
  web_services_.reset();
  notas_fiscais_.reset();
  carta_correcao_.reset();
  evento_nfe_.reset();
  inut_nfe_.reset();
}

// The new status is stored before the handler runs, so a handler that reads Status() sees it;
// setting the same status again tells nobody.
void TBalcNFe::SetStatus(TStatusBalcNFe stNewStatus) {
  if (stNewStatus == status_) return;
  status_ = stNewStatus;
  if (OnStatusChange) OnStatusChange(*this);
}

void TBalcNFe::Notification(const void* AComponent) {
  TBalcDFe::Notification(AComponent);
  // Only addresses are compared, so the component being destroyed is not read here. Once unlinked,
  // Enviar skips printing and the event printing methods raise.
  if (AComponent != nullptr && AComponent == DANFE()) SetDANFE(nullptr);
}

bool TBalcNFe::Enviar(std::int64_t ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado);
}

bool TBalcNFe::Enviar(const std::string& ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  // Cleared before the checks, so a refused call does not leave the answer of an earlier batch to
  // be read as its own.
  WebServices().Enviar().Clear();
  WebServices().Retorno().Clear();
  TNotasFiscais& notas = NotasFiscais();
  // GerarException may return when the error is handled, hence the return after each call.
  if (notas.Count() <= 0) {
    GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
    return false;
  }
  if (notas.Count() > 50) {
    GerarException(
        "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
        std::to_string(notas.Count()));
    return false;
  }
  // Signing comes first so that validation sees the signed documents.
  notas.Assinar();
  notas.Validar();
  const bool resultado = WebServices().Envia(ALote, Sincrono, Zipado);
  // Printing goes by the state of each document, not by the result of the batch: documents
  // confirmed in a batch that returns false are still printed.
  if (Imprimir && DANFE() != nullptr)
    for (int i = 0; i < notas.Count(); ++i)
      if (notas.Items(i).Confirmada()) notas.Items(i).Imprimir();
  return resultado;
}

bool TBalcNFe::Consultar(const std::string& AChave, bool AExtrairEventos) {
  TNotasFiscais& notas = NotasFiscais();
  if (notas.Count() == 0 && AChave.empty()) {
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    return false;
  }
  TNFeConsulta& consulta = WebServices().Consulta();
  // A given key wins over a loaded list, which is emptied. True means that the queries were run,
  // not that the authority accepted the document.
  if (!AChave.empty()) {
    notas.Clear();
    consulta.SetNFeChave(AChave);
    consulta.ExtrairEventos = AExtrairEventos;
    consulta.Executar();
    return true;
  }
  // One step object serves all the documents, each run starting from a new key.
  for (int i = 0; i < notas.Count(); ++i) {
    consulta.SetNFeChave(notas.Items(i).NumID());
    consulta.ExtrairEventos = AExtrairEventos;
    consulta.Executar();
  }
  return true;
}

namespace {

// Turns a missing renderer into an exception thrown directly, without passing through
// GerarException, so the printing methods below can use the reference unchecked.
TBalcDFeDANFeReport& Renderizador(TBalcDFeDANFeReport* danfe) {
  if (danfe == nullptr) throw EBalcNFeException("Componente DANFE não associado.");
  return *danfe;
}

}  // namespace

void TBalcNFe::ImprimirEvento() { Renderizador(DANFE()).ImprimirEVENTO(nullptr); }
void TBalcNFe::ImprimirEventoPDF() { Renderizador(DANFE()).ImprimirEVENTOPDF(nullptr); }
void TBalcNFe::ImprimirInutilizacao() { Renderizador(DANFE()).ImprimirINUTILIZACAO(nullptr); }
void TBalcNFe::ImprimirInutilizacaoPDF() {
  Renderizador(DANFE()).ImprimirINUTILIZACAOPDF(nullptr);
}

void TBalcNFe::EnviarEmail(std::string_view sPara, std::string_view sAssunto,
                           const std::vector<std::string>* sMensagem,
                           const std::vector<std::string>* sCC,
                           const std::vector<std::string>* Anexos, const std::string* StreamNFe,
                           std::string_view NomeArq, const std::vector<std::string>* sReplyTo,
                           const std::vector<std::string>* sBCC) {
  SetStatus(TStatusBalcNFe::stNFeEmail);
  // The destructor brings the status back to idle on return and on an exception alike.
  // OnStatusChange then runs inside a destructor, so its handler must not throw.
  struct TOcioso {
    TBalcNFe& nfe;
    ~TOcioso() { nfe.SetStatus(TStatusBalcNFe::stIdle); }
  } ocioso{*this};
  TBalcDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo,
                        sBCC);
}

bool TBalcNFe::GerarDigitoChaveContingencia(const std::string& AChave, int& Digito) {
  // The weights run 2 to 9 from right to left and start again, 35 in all. Digits beyond the 35th
  // are left out of the sum.
  static constexpr std::string_view kPesos = "43298765432987654329876543298765432";
  const std::string digitos = platform::SomenteNumeros(AChave);
  int soma = 0;
  for (std::size_t i = 0; i < digitos.size() && i < kPesos.size(); ++i)
    soma += (digitos[i] - '0') * (kPesos[i] - '0');
  const int resto = soma % 11;
  // A sum of 25 leaves 3 and gives 8. Remainders 0 and 1 would give 11 and 10, which are not
  // single digits, so they become 0.
  Digito = resto <= 1 ? 0 : 11 - resto;
  return digitos.size() == 35;
}

std::string TBalcNFe::GerarChaveContingencia(const TNFe& FNFe) {
  // The state is the recipient's for an outgoing document and the issuer's for an incoming one,
  // taken from the first two figures of the municipality code: 3550308 gives 35. A recipient
  // abroad gives 99.
  const bool exterior = FNFe.Dest.EnderDest.UF == "EX";
  std::string uf;
  if (exterior)
    uf = "99";
  else if (FNFe.Ide.tpNF == TTipoNFe::tnSaida)
    uf = std::to_string(FNFe.Dest.EnderDest.cMun).substr(0, 2);
  else
    uf = std::to_string(FNFe.Emit.EnderEmit.cMun).substr(0, 2);

  const TBalcTipoEmissao tipo = FNFe.Ide.tpEmis;
  const bool contingencia = tipo == TBalcTipoEmissao::teContingencia ||
                            tipo == TBalcTipoEmissao::teFSDA ||
                            tipo == TBalcTipoEmissao::teSVCAN || tipo == TBalcTipoEmissao::teSVCRS;

  // Cents, halves to the even neighbour.
  const std::int64_t bruto = FNFe.Total.ICMSTot.vNF.raw();
  // A raw unit is a hundredth of a cent. 123450 gives 1234 and remainder 50, and stays at 1234,
  // which is even; 123550 gives 1235 and rises to 1236. Division truncates towards zero, so a
  // negative amount is adjusted by -1.
  std::int64_t centavos = bruto / 100;
  const std::int64_t resto = std::llabs(bruto % 100);
  if (resto > 50 || (resto == 50 && (std::llabs(centavos) % 2) == 1))
    centavos += bruto < 0 ? -1 : 1;

  const platform::Currency zero;
  // The widths are 2 for the state, 1 for the emission type, 14 for the recipient, 14 for the
  // cents, 1 and 1 for the tax flags and 2 for the day: 35 figures, the length the check digit
  // expects. Any change of width shifts the weights.
  std::string chave = uf + (contingencia ? TpEmisToStr(tipo) : std::string("0")) +
                      (exterior ? std::string(14, '0')
                                : platform::PreencherEsquerda(
                                      platform::Aparar(FNFe.Dest.CNPJCPF), 14)) +
                      platform::PreencherEsquerda(std::to_string(centavos), 14) +
                      (FNFe.Total.ICMSTot.vICMS != zero ? "1" : "2") +
                      (FNFe.Total.ICMSTot.vST != zero ? "1" : "2") +
                      platform::PreencherEsquerda(
                          std::to_string(platform::DecodeDateTime(FNFe.Ide.dEmi).day), 2);
  int digito = 0;
  GerarDigitoChaveContingencia(chave, digito);
  return chave + std::to_string(digito);
}

// --- the renderers' link ---------------------------------------------------

int TBalcNFe::NotasFiscaisCount() const { return notas_fiscais_->Count(); }

// Gives the renderer a reference, not a copy, so what it changes is changed in the loaded
// document.
TNFe& TBalcNFe::NotaFiscal(int index) { return notas_fiscais_->Items(index).NFe(); }

std::string TBalcNFe::QuebradeLinha() const { return Configuracoes().WebServices().QuebradeLinha; }

bool TBalcNFe::EmissaoPathNFe() const { return Configuracoes().Arquivos().EmissaoPathNFe; }

bool TBalcNFe::AdicionarLiteral() const { return Configuracoes().Arquivos().AdicionarLiteral; }

std::string TBalcNFe::GetPath(std::string_view APath, std::string_view ALiteral,
                              std::string_view CNPJ, std::string_view IE,
                              platform::TDateTime Data, std::string_view ModeloDescr) {
  return Configuracoes().Arquivos().GetPath(APath, ALiteral, CNPJ, IE, Data, ModeloDescr);
}

}  // namespace fiscal
