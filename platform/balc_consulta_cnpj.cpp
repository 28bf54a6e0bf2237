/*
 * Implements the company query twice over: one class refuses both operations by raising, the other
 * replays a table filled beforehand through Definir. The replaying class logs each query before
 * judging it, then leaves the matching answer in the base class's FResposta, which callers read
 * once Consulta has returned true.
 */
#include "platform/balc_consulta_cnpj.h"

#include "platform/balc_exception.h"

namespace platform {

namespace {

std::string Digitos(const std::string& Texto) {
  std::string d;
  for (const char c : Texto)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

}  // namespace

std::string TConsultaCNPJIndisponivel::Captcha() {
  throw EBalcException("A consulta de CNPJ na Receita Federal não está disponível.");
}

bool TConsultaCNPJIndisponivel::Consulta(const std::string&, const std::string&, bool) {
  throw EBalcException("A consulta de CNPJ na Receita Federal não está disponível.");
}

std::string TConsultaCNPJRoteiro::Captcha() {
  ++FCaptchas;
  return CaptchaFixoPNG();
}

bool TConsultaCNPJRoteiro::Consulta(const std::string& CNPJ, const std::string& Captcha,
                                    bool RemoverEditMask) {
  // The table is searched by digits alone, so "12.345" and "12345" find the same case; keys given
  // to Definir must therefore hold digits only.
  const std::string chave = Digitos(CNPJ);
  FPedidos.push_back((RemoverEditMask ? chave : CNPJ) + "|" + Captcha);
  // Cleared before the search, so a miss or a wrong captcha leaves no data of the previous company
  // behind.
  FResposta = {};
  const auto achado = FCasos.find(chave);
  if (achado == FCasos.end()) return false;
  if (achado->second.captcha != Captcha) throw EBalcException("Captcha inválido.");
  FResposta = achado->second.resposta;
  return true;
}

const std::string& CaptchaFixoPNG() {
  // An 8 by 8 grey square.
  static const std::string kPNG = [] {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x00, 0x00, 0x00, 0x00, 0xE1,
        0x64, 0xE1, 0x57, 0x00, 0x00, 0x00, 0x0E, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x68,
        0x80, 0x02, 0x06, 0xCA, 0x18, 0x00, 0x80, 0x84, 0x20, 0x01, 0x0D, 0x80, 0x24, 0x61, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed explicitly because the bytes include zeros, where a C-string
    // constructor would stop.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }();
  return kPNG;
}

}  // namespace platform
