// The two company look-ups by CNPJ and what opens them:
// `Tfrmconsultacnpjcaptcha` ("Consulta CNPJ", the federal register behind
// a captcha, through `TBalcConsultaCNPJ`) and `Tfrmbuscacnpjsefaz`
// ("Consulta CNPJ na SEFAZ", a state's taxpayer registry through the
// fiscal component's registry query). A cancelled dialog has emptied its
// result fields, so its opener sees no result.
#pragma once

#include <string>

#include "app/core/base/app_records.h"
#include "app/finance/customers/screen_parts.h"

namespace app {

class Tdm;

inline constexpr const char* kFormConsultaCNPJCaptcha = "Tfrmconsultacnpjcaptcha";
inline constexpr const char* kFormBuscaCNPJSefaz = "Tfrmbuscacnpjsefaz";
// The last error of a registry query, in the current folder.
inline constexpr const char* kArquivoErroCNPJ = "erronabuscapelocnpj.txt";

class Tfrmconsultacnpjcaptcha : public TTelaCadastro {
 public:
  Tfrmconsultacnpjcaptcha();
  void FormActivate();
  void NovaCaptcha();
  void ButBuscarClick();
  void btokClick();
  void btcancelaClick();
  // The captcha picture as the component gave it (PNG bytes).
  std::string ImagemPNG;
  std::string Imagem(const std::string& Nome) const override {
    return Nome == "Imagem" ? ImagemPNG : std::string();
  }

 private:
  void LimparResultado();
};

class Tfrmbuscacnpjsefaz : public TTelaCadastro {
 public:
  Tfrmbuscacnpjsefaz();
  void FormActivate() { SetFocus("edtcnpj"); }
  void btbuscacnpjClick();
  void btokClick();
  void btcancelaClick();
};

// `ConsultaCNPJReceita` and `ConsultaCNPJSefaz`: the dialog shown modally
// with the CNPJ (and the state) preset, its result copied into the record.
void ConsultaCNPJReceita(const std::string& CNPJ, TCadastro_cliente& Cliente);
void ConsultaCNPJSefaz(Tdm& dm, const std::string& CNPJ, const std::string& UF,
                       TCadastro_cliente& Cliente);

}  // namespace app
