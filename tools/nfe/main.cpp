// nfe: command-line harness of the NF-e reader and writer, the fiscal
// component's services and document signing.
#include <cstdio>
#include <exception>
#include <string_view>

#include "tools/nfe/commands.h"

namespace {

// One row per subcommand; add new ones here.
constexpr nfe_tool::TCommand kCommands[] = {
    {"reread", "IN.xml [OUT.xml]: read a document and write it again", nfe_tool::RunReread},
    {"key", "KEY: check an access key's check digit", nfe_tool::RunKey},
    {"to-json", "IN.xml OUT.json: write a document as JSON", nfe_tool::RunToJson},
    {"from-json", "IN.json OUT.xml: read a JSON document, write its XML", nfe_tool::RunFromJson},
    {"to-ini", "IN.xml OUT.ini: write a document as INI", nfe_tool::RunToIni},
    {"from-ini", "IN.ini OUT.xml: read an INI document, write its XML", nfe_tool::RunFromIni},
    {"qrcode",
     "IN.xml --csc-id N --csc TOKEN [--services FILE] | --consulta UF ENV: NFC-e QR code "
     "or consultation address",
     nfe_tool::RunQrCode},
    {"services",
     "UF ENV SERVICE [--model 55|65] [--services FILE]: address, WSDL name and SOAP action",
     nfe_tool::RunServices},
    {"sign", "IN.xml OUT.xml --pfx FILE --password P: sign an NF-e, event or voiding",
     nfe_tool::RunSign},
    {"verify",
     "IN.xml [--ca AUTHORITIES.pem]: check every signature of a document and its certificate",
     nfe_tool::RunVerify},
    {"validate",
     "IN.xml [--now yyyy-mm-ddThh:nn:ss] [--env 1|2] [--tpemis N]: schema and business rules",
     nfe_tool::RunValidate},
    {"cert", "--pfx FILE --password P: the certificate's data", nfe_tool::RunCert},
    {"danfce", "IN.xml --escpos OUT.bin | --pdf OUT.pdf --80mm|--a4: print the DANFCe",
     nfe_tool::RunDanfce},
    {"danfe", "IN.xml --pdf OUT.pdf --layout retrato|paisagem|simplificado|etiqueta: the DANFE",
     nfe_tool::RunDanfe},
    {"event-report", "EVENT.xml --pdf OUT.pdf [--nfe IN.xml]: the event report",
     nfe_tool::RunEventReport},
    {"voiding-report", "INUT.xml --pdf OUT.pdf [--nfe IN.xml]: the voiding report",
     nfe_tool::RunVoidingReport},
    {"status",
     "--uf UF --env 1|2 [--model 55|65] --pfx FILE --password P [--services FILE] [--ca FILE]: "
     "the state's service status",
     nfe_tool::RunStatus},
    {"send",
     "IN.xml [--sync] --pfx FILE --password P [--services FILE] [--ca FILE] [--csc-id N --csc "
     "TOKEN]: sign, validate, send for authorisation, write IN-procNFe.xml",
     nfe_tool::RunSend},
    {"consult", "KEY --pfx FILE --password P [--services FILE] [--ca FILE]: situation and events",
     nfe_tool::RunConsult},
};

// The names and summaries are string views, so each is printed with its length as the precision
// instead of relying on a terminator. Names are padded to 15 columns; "voiding-report", with 14
// letters, still leaves the summaries aligned, while a name above 15 would push its own summary to
// the right.
int Usage() {
  std::fprintf(stderr, "usage: nfe COMMAND [ARGS]\ncommands:\n");
  for (const auto& c : kCommands)
    std::fprintf(stderr, "  %-15.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  return 2;
}

}  // namespace

// Finds the subcommand by its exact, case-sensitive name and returns its exit code unchanged. By
// the commands' convention 0 is success, 1 a failure while working and 2 wrong usage.
int main(int argc, char** argv) {
  // Guards argv[1] and keeps argc - 2 below from going negative.
  if (argc < 2) return Usage();
  const std::string_view name = argv[1];
  // The commands let exceptions through, and this is where they end: the message goes to stderr
  // and the exit code is 1. Destructors in the command have run by then, which GerarPDFEm relies
  // on to remove its temporary folder.
  try {
    // The program and command names are cut off before the call. For "nfe key K" argc is 3, so
    // RunKey gets a span of one element and args[0] is K. With no further arguments the span is
    // empty, so each command checks the count before it reads an element.
    for (const auto& c : kCommands)
      if (c.name == name) return c.run(nfe_tool::TCommandArgs(argv + 2, argc - 2));
    std::fprintf(stderr, "nfe: unknown command '%s'\n", argv[1]);
    // An unknown name counts as wrong usage, so the list of commands follows the message and the
    // exit code is 2.
    return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
