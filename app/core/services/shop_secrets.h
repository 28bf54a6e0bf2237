// The secrets the shop keeps in its tables (certificate password, CSC
// token, SMTP, proxy, PIX and payment-agent secrets): stored sealed with
// the fiscal settings' vault ("enc1:" form, AES-256-GCM), keyed by
// BALCORA_SETTINGS_KEY, which every workstation of a shop shares, or by
// the key file "BalcDFe.key" of the working folder for a shop of one
// workstation. Each value is sealed under its label, "table.column", so a
// sealed value copied into another column does not open there.
#pragma once

#include <string>
#include <string_view>

namespace app {

class TSegredosLoja {
 public:
  explicit TSegredosLoja(std::string PastaTrabalho);

  // True for a value in the sealed form.
  static bool Selado(std::string_view Armazenado);

  // The sealed form of a value; an empty value stays empty. Creates the
  // key file when there is none and the environment names no key.
  std::string Selar(std::string_view Valor, std::string_view Rotulo) const;

  // The value of a stored text: a sealed one is opened (trailing blanks of
  // a fixed-width column ignored); a clear one, older data, is given back
  // as it is, for the caller to store sealed at once. Raises
  // EBalcDFeException when the key is missing or is not the one it was
  // sealed with.
  std::string Abrir(std::string_view Armazenado, std::string_view Rotulo) const;

  const std::string& ArquivoChave() const { return FArquivoChave; }

 private:
  std::string FArquivoChave;
};

}  // namespace app
