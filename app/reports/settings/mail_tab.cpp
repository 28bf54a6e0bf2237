// "Internet": the SMTP account and the card agent's ("Payer") login.
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"

namespace app {

TAbaInternet::TAbaInternet(Tfrmconfigdados& Tela) : TAbaConfig(Tela, "Internet", "pgcconfiggeral") {
  Campos = {
      Texto("edtSmtpHost", "Servidor SMTP", cfgN, "smtp_host", 40, TFiltro::TextoSQL),
      Texto("edtSmtpPort", "Porta", cfgN, "smtp_porta", 10, TFiltro::TextoSQL),
      Texto("edtSmtpUser", "Email ( De )", cfgN, "smtp_user", 40, TFiltro::TextoSQL),
      Texto("edtSmtpPass", "Senha do email", cfgN, "smtp_senha", 100, TFiltro::TextoSQL),
      Marca("cbEmailSSL", "Exige conexão segura (SSL)", cfgN, "smtp_ssl"),
      Marca("cbtls", "Auto TLS", cfgN, "smtp_tls"),
      Texto("edtpayerlogin", "Configuração da conta Payer Login", cfgN, "PAYER_login", 60,
            TFiltro::TextoSQL),
      Texto("edtpayersenha", "Configuração da conta Payer Senha", cfgN, "PAYER_Senha", 30,
            TFiltro::TextoSQL),
      Botao("btsalvaemail", "&Salvar configuração"),
      Botao("SpeedButton1", "ESC - Cancelar"),
  };
  BotaoSalvar = "btsalvaemail";
}

void TAbaInternet::Carregar() {
  CarregarCampos();
  Foco("edtSmtpHost");
}

void TAbaInternet::Salvar() {
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  Armazem.Gravar(gravacao);
  Tela.MostrarAba(Tela.pgcconfiggeral, "Integrações - Câmera / TEF ");
}

}  // namespace app
