// nfe qrcode: the QR-code text of an NFC-e (online or offline by its
// emission type), or with --consulta the consultation address of a state.
#include <cstdio>
#include <fstream>
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "tools/nfe/commands.h"
#include "tools/nfe/component_setup.h"

namespace nfe_tool {

namespace {

int Uso() {
  std::fprintf(stderr,
               "usage: nfe qrcode IN.xml --csc-id N --csc TOKEN [--services FILE]\n"
               "       nfe qrcode --consulta UF ENV [--services FILE]\n");
  return 2;
}

}  // namespace

int RunQrCode(TCommandArgs args) {
  std::string posicionais[2];
  std::size_t n = 0;
  bool consulta = false;
  std::string id_csc;
  std::string csc;
  std::string servicos;
  // Options and positionals may come in any order. An option that needs a value is accepted only
  // if an argument follows; otherwise it falls through to the usage text, as do unknown options
  // and a third positional. A repeated option keeps its last value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (arg == "--consulta") {
      consulta = true;
    } else if (arg == "--csc-id" && i + 1 < args.size()) {
      id_csc = args[++i];
    } else if (arg == "--csc" && i + 1 < args.size()) {
      csc = args[++i];
    } else if (arg == "--services" && i + 1 < args.size()) {
      servicos = args[++i];
    } else if (n < 2 && !arg.starts_with("--")) {
      posicionais[n++] = arg;
    } else {
      return Uso();
    }
  }

  fiscal::TBalcNFe nfe;
  // Done before the two modes part, since both ask this component for their address and both may
  // use the replacement services table.
  ConfigurarComponente(nfe, 65, servicos);

  if (consulta) {
    // One empty result covers a wrong count and an unreadable environment: "--consulta SP 1" fills
    // both positionals and gives production, while "--consulta SP" gives nothing.
    const auto ambiente = n == 2 ? LerAmbiente(posicionais[1]) : std::nullopt;
    if (!ambiente) return Uso();
    const std::string url =
        nfe.GetURLConsultaNFCe(fiscal::UFtoCUF(posicionais[0]), *ambiente, 4.00);
    std::printf("%s\n", url.c_str());
    return 0;
  }

  // Without --consulta the single positional is the document's path.
  if (n != 1) return Uso();
  fiscal::TNFe documento;
  fiscal::TNFeXmlReader reader(&documento);
  {
    // The stream lives only in this block and is closed before LerXml parses what was loaded.
    std::ifstream in(posicionais[0], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "Cannot open file \"%s\".\n", posicionais[0].c_str());
      return 1;
    }
    reader.CarregarArquivo(in);
  }
  reader.LerXml();
  // GetURLQRCode is handed only the document, so the CSC and its id have to be in the
  // configuration before the call. Either is empty when its option was not given.
  nfe.Configuracoes().Geral().SetIdCSC(id_csc);
  nfe.Configuracoes().Geral().SetCSC(csc);
  std::printf("%s\n", nfe.GetURLQRCode(documento).c_str());
  return 0;
}

}  // namespace nfe_tool
