#include "app/core/files/smtp_mail.h"

#include <curl/curl.h>

#include <cstring>
#include <fstream>
#include <map>
#include <iterator>
#include <memory>

#include "app/core/base/app_errors.h"
#include "platform/base64.h"

namespace app {

namespace {

// Base64 in lines of 76 characters.
std::string Base64Linhas(std::string_view bytes) {
  const std::string texto = platform::EncodeBase64(std::string(bytes));
  std::string linhas;
  for (std::size_t i = 0; i < texto.size(); i += 76) linhas += texto.substr(i, 76) + "\r\n";
  return linhas;
}

// RFC 2047 encoded word for headers with text beyond ASCII.
std::string CabecalhoTexto(const std::string& texto) {
  for (const unsigned char c : texto)
    if (c >= 0x80 || c < 0x20) return "=?UTF-8?B?" + platform::EncodeBase64(texto) + "?=";
  return texto;
}

std::string Lista(const std::vector<std::string>& enderecos) {
  std::string texto;
  for (const auto& e : enderecos) texto += (texto.empty() ? "" : ", ") + std::string("<") + e + ">";
  return texto;
}

// A header value may not carry a line break (it would start a header of
// the caller's choosing).
std::string SemQuebras(std::string texto) {
  for (auto& c : texto)
    if (c == '\r' || c == '\n') c = ' ';
  return texto;
}

struct TLeitura {
  const std::string* texto;
  std::size_t posicao = 0;
};

std::size_t Ler(char* destino, std::size_t tamanho, std::size_t itens, void* dados) {
  auto* leitura = static_cast<TLeitura*>(dados);
  const std::size_t resta = leitura->texto->size() - leitura->posicao;
  const std::size_t n = std::min(resta, tamanho * itens);
  std::memcpy(destino, leitura->texto->data() + leitura->posicao, n);
  leitura->posicao += n;
  return n;
}

}  // namespace

void TSmtpMail::Clear() {
  para_.clear();
  cc_.clear();
  bcc_.clear();
  responder_.clear();
  assunto_.clear();
  corpo_.clear();
  alternativo_.clear();
  anexos_.clear();
}

void TSmtpMail::AddAttachmentFile(std::string_view path) {
  std::ifstream entrada{std::string(path), std::ios::binary};
  if (!entrada) throw EInOutError("Não foi possível ler o anexo " + std::string(path));
  std::string conteudo{std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
  const std::string caminho(path);
  const auto barra = caminho.find_last_of("/\\");
  anexos_.emplace_back(barra == std::string::npos ? caminho : caminho.substr(barra + 1), std::move(conteudo));
}

std::string TSmtpMail::Mensagem(const std::string& limite) const {
  const std::string alternativa = limite + "alt";
  std::string m;
  m += "From: " + (config_.nome.empty() ? "" : CabecalhoTexto(SemQuebras(config_.nome)) + " ") + "<" +
       SemQuebras(config_.usuario) + ">\r\n";
  m += "To: " + SemQuebras(Lista(para_)) + "\r\n";
  if (!cc_.empty()) m += "Cc: " + SemQuebras(Lista(cc_)) + "\r\n";
  if (!responder_.empty()) m += "Reply-To: " + SemQuebras(Lista(responder_)) + "\r\n";
  m += "Subject: " + CabecalhoTexto(SemQuebras(assunto_)) + "\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += "Content-Type: multipart/mixed; boundary=\"" + limite + "\"\r\n\r\n";
  m += "--" + limite + "\r\n";
  m += "Content-Type: multipart/alternative; boundary=\"" + alternativa + "\"\r\n\r\n";
  if (!alternativo_.empty()) {
    m += "--" + alternativa + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += Base64Linhas(alternativo_);
  }
  m += "--" + alternativa + "\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  m += Base64Linhas(corpo_);
  m += "--" + alternativa + "--\r\n";
  for (const auto& [nome, conteudo] : anexos_) {
    const std::string n = CabecalhoTexto(SemQuebras(nome));
    m += "--" + limite + "\r\n";
    m += "Content-Type: application/octet-stream; name=\"" + n + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment; filename=\"" + n + "\"\r\n\r\n";
    m += Base64Linhas(conteudo);
  }
  m += "--" + limite + "--\r\n";
  return m;
}

void TSmtpMail::Send() {
  if (para_.empty() && cc_.empty() && bcc_.empty()) throw EInOutError("Nenhum destinatário para o e-mail");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw EInOutError("Não foi possível iniciar o envio de e-mail");
  const std::string url = std::string(config_.ssl ? "smtps://" : "smtp://") + config_.host + ":" + std::to_string(config_.porta);
  const std::string mensagem = Mensagem();
  TLeitura leitura{&mensagem};
  struct curl_slist* destinos = nullptr;
  for (const auto* lista : {&para_, &cc_, &bcc_})
    for (const auto& e : *lista) destinos = curl_slist_append(destinos, ("<" + e + ">").c_str());
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> guarda(destinos, curl_slist_free_all);
  char erro[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + config_.usuario + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, Ler);
  curl_easy_setopt(c, CURLOPT_READDATA, &leitura);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(config_.timeout_ms));
  if (!config_.usuario.empty() && !config_.senha.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, config_.usuario.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, config_.senha.c_str());
  }
  if (config_.tls) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, config_.verificar_certificado ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, config_.verificar_certificado ? 2L : 0L);
  if (!config_.arquivo_ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, config_.arquivo_ca.c_str());
  const CURLcode resultado = curl_easy_perform(c);
  if (resultado != CURLE_OK)
    throw EInOutError("Falha no envio do e-mail: " + std::string(*erro != '\0' ? erro : curl_easy_strerror(resultado)));
}

std::string CorpoEmailHTML(const std::vector<std::string>& linhas) {
  std::string html =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></head>"
      "<body text=\"#000000\" bgcolor=\"#FFFFFF\">"
      "<h1>******* &gt;&gt;        A T E N Ç Ã O       &lt;&lt; *******</h1>"
      "<h1>******* &gt;&gt; Não responder a este email &lt;&lt; *******</h1>"
      "<br>"
      "<h3>Esta é uma mensagem automática do mecanismo de email do sistema Quorvantis NFC-e - Brenvo.</h3>"
      "<h3>Atenciosamente.:</h3>"
      "<h3>Quorvantis</h3>"
      "<h3>*****************************************************</h3>"
      "<br><p>";
  for (const auto& linha : linhas) html += linha + "\r\n";
  html += "</p></body></html>";
  return html;
}

bool EnviaEmail(const TConfigSMTP& config, const std::string& assunto, const std::string& destinatario,
                const std::vector<std::string>& anexos, const std::vector<std::string>& corpo) {
  TSmtpMail mail(config);
  mail.SetSubject(assunto);
  mail.AddAddress(destinatario);
  for (const auto& a : anexos) mail.AddAttachmentFile(a);
  mail.SetBody(CorpoEmailHTML(corpo));
  mail.Send();
  return true;
}

}  // namespace app

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/files/tls_trust.h"
#include "app/core/services/shop_secrets.h"

namespace app {

TConfigSMTP ConfigSMTPDaLoja(Tdm& dm) {
  auto ler = [&](const std::string& sql) {
    std::map<std::string, std::string> valores;
    dm.qru.Close();
    dm.qru.SetSQLText(sql);
    dm.qru.Open();
    if (!dm.qru.IsEmpty())
      for (int i = 0; i < dm.qru.FieldCount(); ++i) {
        auto& f = dm.qru.Fields(i);
        valores[f.FieldName()] = f.IsNull() ? std::string() : f.AsString();
      }
    dm.qru.Close();
    return valores;
  };
  auto aparado = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  auto nf = ler("select smtp_host,smtp_porta,smtp_user,smtp_senha,smtp_ssl,smtp_tls from confignf");
  auto sistema = ler("select fantasia from sistema");
  TConfigSMTP config;
  config.host = aparado(nf["smtp_host"]);
  config.porta = static_cast<int>(TextoParaValor(aparado(nf["smtp_porta"])));
  if (config.porta <= 0) config.porta = 25;
  config.usuario = aparado(nf["smtp_user"]);
  // Kept sealed by the settings screen; an older clear one is read as it is.
  config.senha =
      TSegredosLoja(dm.WorkingFolder()).Abrir(aparado(nf["smtp_senha"]), "confignf.smtp_senha");
  config.ssl = TextoParaBool(nf["smtp_ssl"]);
  config.tls = TextoParaBool(nf["smtp_tls"]);
  config.nome = aparado(sistema["fantasia"]);
  config.arquivo_ca = ArquivoCADoAmbiente();
  config.verificar_certificado = VerificarCertificadoDoEmail();
  return config;
}

}  // namespace app
