// nfe to-json, from-json, to-ini, from-ini: an NF-e between its XML and the
// JSON or INI exchange text. The document is read into a fresh model; the
// output file is written only when everything was read and, from an
// exchange text, when the layout's schema takes the document.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "fiscal/formats/ini/nfe_ini_reader.h"
#include "fiscal/formats/ini/nfe_ini_writer.h"
#include "fiscal/formats/json/nfe_json_reader.h"
#include "fiscal/formats/json/nfe_json_writer.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/model/xmlkit/dfe_xml_text.h"
#include "fiscal/model/xmlkit/xml_writer_base.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/time_zone.h"
#include "tools/nfe/commands.h"
#include "tools/nfe/signing_setup.h"

namespace nfe_tool {

namespace {

std::optional<std::string> LerArquivo(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "Cannot open file \"%s\".\n", path);
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Gravar(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "Cannot write file \"%s\".\n", path);
    return 1;
  }
  return 0;
}

// Dates go out with the issuer's state offset, as they were issued.
std::string Xml(fiscal::TNFe& nfe) {
  platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
  fiscal::TNFeXmlWriter writer(nfe);
  writer.GerarXml();
  return writer.Document().Xml();
}

// The document of an XML file, its key rebuilt from its fields as its XML
// is generated.
bool LerXml(const char* path, fiscal::TNFe& nfe) {
  const auto text = LerArquivo(path);
  if (!text) return false;
  fiscal::TNFeXmlReader reader(&nfe);
  reader.Arquivo = *text;
  reader.LerXml();
  Xml(nfe);
  return true;
}

// The XML of a document read from an exchange text, when its layout's
// schema takes it; else nothing, the schema's account of the first field it
// refuses printed. The signature the schema asks for is not the text's to
// give: an empty one stands in for it while checking.
std::optional<std::string> XmlDoSchema(fiscal::TNFe& nfe) {
  const std::string xml = Xml(nfe);
  std::string conferido = xml;
  const auto fim = conferido.rfind("</NFe>");
  if (fim != std::string::npos && conferido.find("<Signature") == std::string::npos)
    conferido.insert(fim, fiscal::SignatureElement(nfe.infNFe.ID, true));
  fiscal::TDFeSSL ssl;
  ConfigurarAssinador(ssl, {}, {});
  const std::string schema = std::string(BALCORA_SCHEMAS_DIR) + "/nfe_v" +
                             fiscal::FormatarDecimal(nfe.infNFe.Versao, 2) + ".xsd";
  std::string erro;
  if (!std::filesystem::exists(schema)) {
    std::printf("Versão do layout não suportada: %s\n",
                fiscal::FormatarDecimal(nfe.infNFe.Versao, 2).c_str());
    return std::nullopt;
  }
  if (ssl.Validar(conferido, schema, erro)) return xml;
  std::printf("Documento fora do schema:%s\n", erro.c_str());
  return std::nullopt;
}

// Writes the document of an exchange text when the schema takes it.
int GravarDoSchema(const char* path, fiscal::TNFe& nfe) {
  const auto xml = XmlDoSchema(nfe);
  return xml ? Gravar(path, *xml) : 1;
}

bool Uso(TCommandArgs args, const char* usage) {
  if (args.size() == 2) return true;
  std::fprintf(stderr, "usage: nfe %s\n", usage);
  return false;
}

}  // namespace

int RunToJson(TCommandArgs args) {
  if (!Uso(args, "to-json IN.xml OUT.json")) return 2;
  fiscal::TNFe nfe;
  if (!LerXml(args[0], nfe)) return 1;
  return Gravar(args[1], fiscal::TNFeJSONWriter(nfe).GerarJSON());
}

int RunFromJson(TCommandArgs args) {
  if (!Uso(args, "from-json IN.json OUT.xml")) return 2;
  const auto text = LerArquivo(args[0]);
  if (!text) return 1;
  fiscal::TNFe nfe;
  fiscal::TNFeJSONReader(nfe).LerJSON(*text);
  return GravarDoSchema(args[1], nfe);
}

int RunToIni(TCommandArgs args) {
  if (!Uso(args, "to-ini IN.xml OUT.ini")) return 2;
  fiscal::TNFe nfe;
  if (!LerXml(args[0], nfe)) return 1;
  return Gravar(args[1], fiscal::TNFeIniWriter(nfe).GravarIni());
}

int RunFromIni(TCommandArgs args) {
  if (!Uso(args, "from-ini IN.ini OUT.xml")) return 2;
  const auto text = LerArquivo(args[0]);
  if (!text) return 1;
  fiscal::TNFe nfe;
  fiscal::TNFeIniReader(nfe).LerIni(*text);
  return GravarDoSchema(args[1], nfe);
}

}  // namespace nfe_tool
