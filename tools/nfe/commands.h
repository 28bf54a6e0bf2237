// Subcommands of the nfe harness. Each takes the arguments after its name
// and answers the process exit code.
#pragma once

#include <span>

#include "fiscal/print/base/nfe_documents.h"
#include <string_view>

namespace nfe_tool {

using TCommandArgs = std::span<char* const>;

struct TCommand {
  std::string_view name;
  std::string_view summary;
  int (*run)(TCommandArgs args);
};

// Reads an NFe or nfeProc file into the model and writes it again.
int RunReread(TCommandArgs args);
// Checks the check digit of a 44-digit access key.
int RunKey(TCommandArgs args);
// An NF-e between its XML and the JSON or INI exchange text.
int RunToJson(TCommandArgs args);
int RunFromJson(TCommandArgs args);
int RunToIni(TCommandArgs args);
int RunFromIni(TCommandArgs args);
// The QR-code text of an NFC-e, or a state's consultation address.
int RunQrCode(TCommandArgs args);
// The resolved address, WSDL name and SOAP action of a web service.
int RunServices(TCommandArgs args);
// Signs a document with a PFX certificate.
int RunSign(TCommandArgs args);
// Checks every signature of a document.
int RunVerify(TCommandArgs args);
// Checks a document against its schema and the business rules.
int RunValidate(TCommandArgs args);
// The data of a PFX certificate.
int RunCert(TCommandArgs args);
// Prints the DANFCe of an NFC-e as receipt-printer bytes or as a PDF.
int RunDanfce(TCommandArgs args);
// The A4 DANFE of an NF-e, and the event and voiding reports, as PDFs.
int RunDanfe(TCommandArgs args);
int RunEventReport(TCommandArgs args);
int RunVoidingReport(TCommandArgs args);

// The tax authority's web services: status, authorisation, consultation.
int RunStatus(TCommandArgs args);
int RunSend(TCommandArgs args);
int RunConsult(TCommandArgs args);

// The graphic DANFCe of the loaded document as a PDF (--80mm or --a4).
int ImprimirDanfcePdf(fiscal::TBalcNFeDocumentos& docs, int argc, char* const* argv);

}  // namespace nfe_tool
