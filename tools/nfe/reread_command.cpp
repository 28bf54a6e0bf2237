// nfe reread: the reader fills a fresh model, the writer writes it back.
#include <cstdio>
#include <fstream>
#include <string>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/time_zone.h"
#include "tools/nfe/commands.h"

namespace nfe_tool {

int RunReread(TCommandArgs args) {
  if (args.empty() || args.size() > 2) {
    std::fprintf(stderr, "usage: nfe reread IN.xml [OUT.xml]\n");
    return 2;
  }
  fiscal::TNFe nfe;
  fiscal::TNFeXmlReader reader(&nfe);
  {
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "Cannot open file \"%s\".\n", args[0]);
      return 1;
    }
    reader.CarregarArquivo(in);
  }
  reader.LerXml();

  // Dates go back with the issuer's state offset, as they were issued.
  platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
  fiscal::TNFeXmlWriter writer(nfe);
  writer.GerarXml();
  const std::string xml = writer.Document().Xml();

  if (args.size() == 1) {
    std::fwrite(xml.data(), 1, xml.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
  out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "Cannot write file \"%s\".\n", args[1]);
    return 1;
  }
  return 0;
}

}  // namespace nfe_tool
