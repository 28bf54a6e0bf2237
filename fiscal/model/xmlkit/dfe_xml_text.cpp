/*
 * Finds, cuts and composes pieces of XML by text search, without building a document tree. Two
 * styles of search live side by side: exact, case-sensitive matching of a tag as written, and a
 * tolerant walk over the tags that ignores letter case and namespace prefix. The group extraction
 * tries the exact style first and falls back to the tolerant one. Absent text mostly comes back as
 * an empty string, while an attribute without its quotes raises an exception. The functions share
 * no state, so they can be called in any order.
 */
#include "fiscal/model/xmlkit/dfe_xml_text.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr std::string_view kNsDSig = "http://www.w3.org/2000/09/xmldsig#";
constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

bool IgualSemCaixa(std::string_view a, std::string_view b) {
  return platform::MinusculasASCII(a) == platform::MinusculasASCII(b);
}

bool FimDeNome(char c) {
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Name of the tag that starts at `lt` (the "<"), up to a blank, ">" or "/";
// an end tag keeps its leading "/".
std::string_view NomeNaPosicao(std::string_view xml, std::size_t lt) {
  std::size_t fim = lt + 1;
  if (fim < xml.size() && xml[fim] == '/') ++fim;
  while (fim < xml.size() && !FimDeNome(xml[fim])) ++fim;
  return xml.substr(lt + 1, fim - lt - 1);
}

// Drops a namespace prefix, so ds:Signature gives Signature; a name without a colon comes back
// whole.
std::string_view NomeLocal(std::string_view nome) {
  const auto dois_pontos = nome.find(':');
  return dois_pontos == std::string_view::npos ? nome : nome.substr(dois_pontos + 1);
}

// Inner content of the first element whose local name is `tag` (any case,
// any prefix). False when there is none or it is not closed.
bool ConteudoInterno(std::string_view xml, std::string_view tag, std::string& conteudo) {
  for (std::size_t lt = xml.find('<'); lt != std::string_view::npos; lt = xml.find('<', lt + 1)) {
    const std::string_view nome = NomeNaPosicao(xml, lt);
    // End tags, declarations, processing instructions and comments cannot open the wanted element.
    if (nome.empty() || nome[0] == '/' || nome[0] == '?' || nome[0] == '!') continue;
    if (!IgualSemCaixa(NomeLocal(nome), tag)) continue;
    const std::size_t gt = xml.find('>', lt);
    if (gt == std::string_view::npos) return false;
    // A self-closed element counts as found with empty content, which the caller can tell apart
    // from the false of a missing one.
    if (xml[gt - 1] == '/') {
      conteudo.clear();
      return true;
    }
    const std::size_t inicio = gt + 1;
    // Depth of open elements with the same name. For an element a that holds another a, the inner
    // start raises it to 2, the inner end lowers it to 1, and only the outer end reaches 0 and
    // closes the content.
    int nivel = 1;
    for (std::size_t p = xml.find('<', inicio); p != std::string_view::npos;
         p = xml.find('<', p + 1)) {
      const std::string_view outro = NomeNaPosicao(xml, p);
      if (!outro.empty() && outro[0] == '/') {
        // The end tag is compared with the full name, prefix included, so it has to carry the same
        // prefix as the start tag.
        if (IgualSemCaixa(outro.substr(1), nome) && --nivel == 0) {
          conteudo = std::string(xml.substr(inicio, p - inicio));
          return true;
        }
      } else if (IgualSemCaixa(outro, nome)) {
        const std::size_t fecha = xml.find('>', p);
        // A self-closed element of the same name has no end tag, so counting it would leave the
        // depth above 0 for good.
        if (fecha != std::string_view::npos && xml[fecha - 1] != '/') ++nivel;
      }
    }
    return false;
  }
  return false;
}

}  // namespace

std::string ExecutarAjusteTagNro(bool ajustar, std::string_view valor) {
  std::string texto = platform::Aparar(valor);
  if (ajustar && platform::SoDigitos(texto) && texto.size() < 3)
    texto = platform::PreencherEsquerda(texto, 3);
  return texto;
}

bool XmlEstaAssinado(std::string_view xml) {
  // The name must follow the opening bracket directly, so a signature element written with a
  // namespace prefix is not detected.
  return platform::MinusculasASCII(xml).find("<signature") != std::string::npos;
}

std::string SignatureElement(std::string_view uri, bool add_x509_data,
                             std::string_view id_signature, TSSLDgst digest,
                             std::string_view id_signature_value) {
  // SHA-1 is the starting choice and stays for every digest kind other than SHA-256 and SHA-512.
  // The two names must change together, since one describes the signature and the other the digest
  // of the reference.
  std::string_view metodo_assinatura = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
  std::string_view metodo_digest = "http://www.w3.org/2000/09/xmldsig#sha1";
  if (digest == TSSLDgst::dgstSHA256) {
    metodo_assinatura = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
    metodo_digest = "http://www.w3.org/2001/04/xmlenc#sha256";
  } else if (digest == TSSLDgst::dgstSHA512) {
    metodo_assinatura = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
    metodo_digest = "http://www.w3.org/2001/04/xmlenc#sha512";
  }
  std::string s;
  s += "<Signature xmlns=\"";
  s += kNsDSig;
  s += "\"";
  s += id_signature;
  s += ">";
  s += "<SignedInfo>";
  s += "<CanonicalizationMethod Algorithm=\"";
  s += kC14N;
  s += "\" />";
  s += "<SignatureMethod Algorithm=\"";
  s += metodo_assinatura;
  s += "\" />";
  s += "<Reference URI=\"";
  // An empty URI is valid in XML-DSig and refers to the whole document, so the # is written only
  // in front of an actual Id.
  if (!uri.empty()) {
    s += "#";
    s += uri;
  }
  s += "\">";
  s += "<Transforms>";
  s += "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />";
  s += "<Transform Algorithm=\"";
  s += kC14N;
  s += "\" />";
  s += "</Transforms>";
  s += "<DigestMethod Algorithm=\"";
  s += metodo_digest;
  s += "\" />";
  s += "<DigestValue></DigestValue>";
  s += "</Reference>";
  s += "</SignedInfo>";
  s += "<SignatureValue";
  s += id_signature_value;
  s += "></SignatureValue>";
  s += "<KeyInfo>";
  if (add_x509_data) s += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  s += "</KeyInfo>";
  s += "</Signature>";
  return s;
}

std::string ExtraiURI(std::string_view xml, std::string_view elemento,
                      std::string_view atributo) {
  const std::string nome_atributo = std::string(atributo.empty() ? "Id" : atributo) + "=";
  std::size_t inicio = 0;
  if (!elemento.empty()) {
    inicio = xml.find("<" + std::string(elemento));
    if (inicio == std::string_view::npos) return {};
  }
  const std::size_t achou = xml.find(nome_atributo, inicio);
  if (achou == std::string_view::npos) return {};
  // The attribute name with its equals sign has at least two characters, so this start never lies
  // beyond the opening quote.
  const std::size_t aspas1 = xml.find('"', achou + 2);
  if (aspas1 == std::string_view::npos)
    throw EBalcDFeException("Não encontrei inicio do URI: aspas inicial");
  const std::size_t aspas2 = xml.find('"', aspas1 + 1);
  if (aspas2 == std::string_view::npos)
    throw EBalcDFeException("Não encontrei inicio do URI: aspas final");
  return std::string(xml.substr(aspas1 + 1, aspas2 - aspas1 - 1));
}

std::string ConteudoDoElemento(std::string_view xml, std::string_view nome) {
  const std::string abre = "<" + std::string(nome);
  for (std::size_t pos = xml.find(abre); pos != std::string_view::npos;
       pos = xml.find(abre, pos + 1)) {
    const std::size_t depois = pos + abre.size();
    if (depois >= xml.size() || (xml[depois] != '>' && xml[depois] != ' ')) continue;
    const std::size_t maior = xml.find('>', depois);
    if (maior == std::string_view::npos) return {};
    // Takes the first end tag after the start tag and counts no nesting, so the element must not
    // contain another of the same name.
    const std::size_t fim = xml.find("</" + std::string(nome) + ">", maior);
    if (fim == std::string_view::npos) return {};
    return std::string(xml.substr(maior + 1, fim - maior - 1));
  }
  return {};
}

// An element whose start tag begins with xmlns is copied unchanged. Any other is rebuilt around
// its content, which replaces its prefix and attributes with the given namespace.
std::string ObterGrupoXML(std::string_view xml, std::string_view tag,
                          std::string_view name_space) {
  if (tag.empty()) return {};
  std::string declaracao;
  if (const auto p = xml.find("<?"); p != std::string_view::npos) {
    if (const auto q = xml.find("?>", p); q != std::string_view::npos)
      declaracao = std::string(xml.substr(p, q + 2 - p));
  }
  const std::string com_ns = "<" + std::string(tag) + " xmlns";
  if (const auto i = xml.find(com_ns); i != std::string_view::npos) {
    const std::string fim = "</" + std::string(tag) + ">";
    const auto j = xml.find(fim, i);
    if (j == std::string_view::npos) return {};
    return declaracao + std::string(xml.substr(i, j + fim.size() - i));
  }
  std::string conteudo;
  if (!ConteudoInterno(xml, tag, conteudo)) return {};
  return declaracao + "<" + std::string(tag) + " xmlns=\"" + std::string(name_space) + "\">" +
         conteudo + "</" + std::string(tag) + ">";
}

std::string CalcularHashCSRT(std::string_view csrt, std::string_view chave) {
  // The order is part of the result: the CSRT comes first, then the key, with nothing between
  // them.
  const std::string dados = std::string(csrt) + std::string(chave);
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), digest);
  // A 20-byte digest needs 4 * 7 = 28 characters, and EVP_EncodeBlock adds a terminating zero,
  // hence 29. The returned length leaves that zero out.
  unsigned char base64[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(base64, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<const char*>(base64), static_cast<std::size_t>(n));
}

}  // namespace fiscal
