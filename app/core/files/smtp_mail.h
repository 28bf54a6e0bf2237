// The mail sender: one message (HTML with its plain-text alternative and
// attachments) sent over SMTP through libcurl, with implicit TLS ("smtps")
// or STARTTLS required, the server's certificate verified unless the
// workstation says otherwise. The password is handed to libcurl only (and
// with TLS asked for, only after the link is encrypted); nothing here logs
// or shows it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/balc_mail.h"

namespace app {

struct TConfigSMTP {
  std::string host;
  int porta = 25;
  std::string usuario;     // also the sender's address
  std::string senha;
  std::string nome;        // the sender's name
  bool ssl = false;        // TLS from the first byte (smtps)
  bool tls = false;        // STARTTLS required
  // Further certificate authorities to trust (PEM), besides the system's.
  std::string arquivo_ca;
  // False accepts a server certificate that does not verify.
  bool verificar_certificado = true;
  int timeout_ms = 30000;
};

class TSmtpMail : public platform::TBalcMail {
 public:
  explicit TSmtpMail(TConfigSMTP config) : config_(std::move(config)) {}

  void Clear() override;
  void AddAddress(std::string_view address) override { para_.emplace_back(address); }
  void AddCC(std::string_view address) override { cc_.emplace_back(address); }
  void AddBCC(std::string_view address) override { bcc_.emplace_back(address); }
  void AddReplyTo(std::string_view address) override { responder_.emplace_back(address); }
  void SetSubject(std::string_view subject) override { assunto_ = subject; }
  void SetBody(std::string_view body) override { corpo_ = body; }
  void SetAltBody(std::string_view body) override { alternativo_ = body; }
  void ClearAttachments() override { anexos_.clear(); }
  void AddAttachment(std::string_view content, std::string_view name) override {
    anexos_.emplace_back(std::string(name), std::string(content));
  }
  // Reads the file now (EInOutError when it cannot be read).
  void AddAttachmentFile(std::string_view path) override;
  // EInOutError with the server's or libcurl's reason.
  void Send() override;

  // The message as it goes on the wire (headers, MIME parts, CR LF lines).
  std::string Mensagem(const std::string& limite = "=_balcora_limite_") const;

 private:
  TConfigSMTP config_;
  std::vector<std::string> para_, cc_, bcc_, responder_;
  std::string assunto_, corpo_, alternativo_;
  std::vector<std::pair<std::string, std::string>> anexos_;
};

// The HTML body of the shop's automatic messages: the fixed frame around
// the caller's lines.
std::string CorpoEmailHTML(const std::vector<std::string>& linhas);

// `EnviaEmail`: one HTML message to one recipient with the files attached.
bool EnviaEmail(const TConfigSMTP& config, const std::string& assunto, const std::string& destinatario,
                const std::vector<std::string>& anexos, const std::vector<std::string>& corpo);

}  // namespace app

namespace app {
class Tdm;
// The shop's mail settings: `confignf` smtp_host, smtp_porta, smtp_user,
// smtp_senha, smtp_ssl, smtp_tls, and the sender name `sistema.fantasia`;
// the trust of the workstation (tls_trust.h).
TConfigSMTP ConfigSMTPDaLoja(Tdm& dm);
}  // namespace app
