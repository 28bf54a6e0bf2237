// nfe to-json, from-json, to-ini, from-ini: an NF-e between its XML and the
// JSON or INI exchange text. The document is read into a fresh model; the
// output file is written only when everything was read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "fiscal/formats/ini/nfe_ini_reader.h"
#include "fiscal/formats/ini/nfe_ini_writer.h"
#include "fiscal/formats/json/nfe_json_reader.h"
#include "fiscal/formats/json/nfe_json_writer.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/time_zone.h"
#include "tools/nfe/commands.h"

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
  return Gravar(args[1], Xml(nfe));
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
  return Gravar(args[1], Xml(nfe));
}

}  // namespace nfe_tool
