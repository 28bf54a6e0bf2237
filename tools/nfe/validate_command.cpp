// nfe validate: an NF-e or NFC-e checked against its published schema and
// against the business rules the authorities reject documents for. Prints
// each schema error and the rules' text, or "valid"; exit 1 on any error.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/model/xmlkit/xml_writer_base.h"
#include "fiscal/services/nfe_business_rules.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/processed_messages.h"
#include "platform/date_time.h"
#include "tools/nfe/component_setup.h"
#include "tools/nfe/signing_setup.h"

namespace nfe_tool {

namespace {

constexpr const char* kUso =
    "usage: nfe validate IN.xml [--now yyyy-mm-ddThh:nn:ss] [--env 1|2] [--tpemis N]\n";

// "yyyy-mm-ddThh:nn:ss" (or with a blank); nothing for any other text.
bool LerAgora(std::string_view texto, platform::TDateTime& agora) {
  int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  const std::string t(texto);
  if (std::sscanf(t.c_str(), "%4d-%2d-%2d%*[T ]%2d:%2d:%2d", &a, &m, &d, &h, &n, &s) != 6) {
    return false;
  }
  try {
    agora = platform::EncodeDateTime(a, m, d, h, n, s, 0);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

int RunValidate(TCommandArgs args) {
  std::string entrada;
  platform::TDateTime agora = platform::Now();
  std::optional<fiscal::TBalcTipoAmbiente> ambiente;
  int tp_emis = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const bool tem_valor = i + 1 < args.size();
    if (a == "--now" && tem_valor && LerAgora(args[i + 1], agora)) {
      ++i;
    } else if (a == "--env" && tem_valor && (ambiente = LerAmbiente(args[i + 1]))) {
      ++i;
    } else if (a == "--tpemis" && tem_valor && std::string_view(args[i + 1]).size() == 1 &&
               args[i + 1][0] >= '1' && args[i + 1][0] <= '9') {
      tp_emis = args[++i][0] - '0';
    } else if (entrada.empty() && !a.starts_with("--")) {
      entrada = a;
    } else {
      std::fputs(kUso, stderr);
      return 2;
    }
  }
  if (entrada.empty()) {
    std::fputs(kUso, stderr);
    return 2;
  }
  const auto xml = LerArquivo(entrada);
  if (!xml) return 1;

  fiscal::TNFe nfe;
  fiscal::TNFeXmlReader leitor(&nfe);
  leitor.Arquivo = *xml;
  try {
    leitor.LerXml();
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }

  bool valido = true;
  // The schema of the document's own layout version; a processed document
  // is checked by the schema of the processed form.
  fiscal::TDFeSSL ssl;
  ConfigurarAssinador(ssl, {}, {});
  const std::string versao = fiscal::FormatarDecimal(nfe.infNFe.Versao, 2);
  const bool processado = fiscal::RecortarElemento(*xml, "nfeProc").size() > 0;
  const std::string schema = std::string(BALCORA_SCHEMAS_DIR) + "/" +
                             (processado ? "procNFe_v" : "nfe_v") + versao + ".xsd";
  std::string erro_schema;
  if (!ssl.Validar(*xml, schema, erro_schema)) {
    std::printf("%s\n", erro_schema.c_str());
    valido = false;
  }

  fiscal::TNFeValidarRegras regras(nfe);
  regras.Ambiente = ambiente.value_or(nfe.Ide.tpAmb);
  regras.CodigoUF = nfe.Ide.cUF;
  regras.UF = fiscal::CUFtoUF(nfe.Ide.cUF);
  regras.tpEmis = tp_emis != 0 ? tp_emis : std::stoi("0" + fiscal::TpEmisToStr(nfe.Ide.tpEmis));
  if (!regras.Validar(agora)) {
    std::fputs(regras.Erros.c_str(), stdout);
    valido = false;
  }
  if (valido) std::printf("valid\n");
  return valido ? 0 : 1;
}

}  // namespace nfe_tool
