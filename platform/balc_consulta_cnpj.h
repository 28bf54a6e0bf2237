// The company look-up by CNPJ of the federal register (the automation
// pack's `TBalcConsultaCNPJ`): it hands out a captcha picture and answers a
// query by CNPJ and the captcha's text with the company's data. The
// program's own answers that the service is not available and reaches no
// host; the scriptable stand-in of tests and of the scenario runner shows a
// fixed picture and answers from a table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/date_time.h"

namespace platform {

struct TRespostaConsultaCNPJ {
  std::string EmpresaTipo;
  std::string RazaoSocial;
  std::string Porte;
  TDateTime Abertura = 0;
  std::string Fantasia;
  std::string Endereco;
  std::string Numero;
  std::string Complemento;
  std::string Bairro;
  std::string Cidade;
  std::string UF;
  std::string CEP;
  std::string Situacao;
  std::string CNAE1;
  std::vector<std::string> CNAE2;
  std::string EndEletronico;
  std::string Telefone;
};

class TBalcConsultaCNPJ {
 public:
  virtual ~TBalcConsultaCNPJ() = default;

  std::string ProxyPort;
  bool PesquisarIBGE = true;

  // A new captcha picture, PNG bytes. EBalcException when the service
  // cannot give one.
  virtual std::string Captcha() = 0;
  // The query: true with the answer filled when the register answered,
  // false when it did not find the company. EBalcException with the reason
  // when the service failed (a wrong captcha, no connection).
  virtual bool Consulta(const std::string& CNPJ, const std::string& Captcha,
                        bool RemoverEditMask) = 0;
  const TRespostaConsultaCNPJ& Resposta() const noexcept { return FResposta; }

 protected:
  TRespostaConsultaCNPJ FResposta;
};

// The program's: no federal register service is reachable from here.
class TConsultaCNPJIndisponivel : public TBalcConsultaCNPJ {
 public:
  std::string Captcha() override;
  bool Consulta(const std::string& CNPJ, const std::string& Captcha, bool RemoverEditMask) override;
};

// The scriptable stand-in: a fixed picture, and for each CNPJ (its digits)
// the captcha text it expects and the answer it gives.
class TConsultaCNPJRoteiro : public TBalcConsultaCNPJ {
 public:
  struct TCaso {
    std::string captcha;
    TRespostaConsultaCNPJ resposta;
  };
  void Definir(const std::string& Digitos, TCaso Caso) { FCasos[Digitos] = std::move(Caso); }
  std::string Captcha() override;
  bool Consulta(const std::string& CNPJ, const std::string& Captcha, bool RemoverEditMask) override;
  // The queries asked, "CNPJ|captcha".
  const std::vector<std::string>& Pedidos() const noexcept { return FPedidos; }
  int CaptchasPedidos() const noexcept { return FCaptchas; }

 private:
  std::map<std::string, TCaso> FCasos;
  std::vector<std::string> FPedidos;
  int FCaptchas = 0;
};

// The fixed picture of the stand-in: a small PNG.
const std::string& CaptchaFixoPNG();

}  // namespace platform
