// nfe sign: signs an NF-e/NFC-e, an event or a number voiding with a PFX
// certificate, the element to sign chosen by the document's root. An
// expired certificate is refused, as the fiscal component refuses it before
// sending.
#include <cstdio>
#include <libxml/tree.h>

#include "fiscal/services/libxml2_tree.h"
#include "platform/date_time.h"
#include "tools/nfe/commands.h"
#include "tools/nfe/signing_setup.h"

namespace nfe_tool {

int RunSign(TCommandArgs args) {
  TOpcoesCertificado opcoes;
  if (!LerOpcoesCertificado(args, opcoes) || opcoes.n_posicionais != 2 || opcoes.pfx.empty()) {
    std::fprintf(stderr, "usage: nfe sign IN.xml OUT.xml --pfx FILE --password P\n");
    return 2;
  }
  const auto xml = LerArquivo(opcoes.posicionais[0]);
  if (!xml) return 1;

  std::string raiz;
  {
    fiscal::libxml2::Inicializar();
    const fiscal::libxml2::TDocPtr doc = fiscal::libxml2::LerDocumento(*xml);
    if (const xmlNode* no = doc ? xmlDocGetRootElement(doc.get()) : nullptr)
      raiz = reinterpret_cast<const char*>(no->name);
  }
  if (raiz.empty()) {
    std::fprintf(stderr, "%s\n",
                 fiscal::libxml2::MensagemErroLibXml2(
                     "Erro: Falha ao interpretar o XML \"xmlParseDoc\"")
                     .c_str());
    return 1;
  }
  const auto elementos = ElementosPelaRaiz(raiz);
  if (!elementos) {
    std::fprintf(stderr, "Documento sem assinatura conhecida: <%s>\n", raiz.c_str());
    return 1;
  }

  fiscal::TDFeSSL ssl;
  ConfigurarAssinador(ssl, opcoes.pfx, opcoes.senha);
  if (platform::Now() > ssl.CertDataVenc()) {
    std::fprintf(stderr, "Data de Validade do Certificado já expirou: %s\n",
                 FormatarData(ssl.CertDataVenc()).c_str());
    return 1;
  }
  const std::string assinado = ssl.Assinar(*xml, elementos->docElement, elementos->infElement);
  return GravarArquivo(opcoes.posicionais[1], assinado) ? 0 : 1;
}

}  // namespace nfe_tool
