/*
 * Sets up the shared component and carries out its saving, error reporting and e-mail.
 * Construction creates the facade, then the settings tree, and hands the settings to the facade.
 * Errors in saving pass through the log handler, which can mark them handled; otherwise they reach
 * the caller as exceptions. E-mail goes through a linked component that this class does not own,
 * and its errors go straight to the caller.
 */
#include "fiscal/services/balc_dfe.h"

#include <filesystem>
#include <fstream>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/xml_utf8_text.h"
#include "platform/program_folder.h"

namespace fiscal {

namespace {

std::unique_ptr<TConfiguracoes> CriarConfiguracoesGenericas(TBalcDFe* owner) {
  return std::make_unique<TConfiguracoes>(owner);
}

// Writes the whole file through a temporary one renamed over it.
void GravarArquivo(const std::filesystem::path& caminho, std::string_view conteudo) {
  // The temporary file lies in the target's own folder, so the rename needs no copy between
  // volumes. The target keeps its old content until that last step.
  const std::filesystem::path temporario = caminho.string() + ".tmp";
  {
    std::ofstream out(temporario, std::ios::binary | std::ios::trunc);
    out.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
    // Flushing before the test brings out write errors still held in the buffer. A failed open
    // ends in the same branch, since the stream is then already in a failed state.
    out.flush();
    if (!out) {
      // The file is closed before it is removed because Windows does not normally delete an open
      // file. The removal's own error is dropped so that the caller gets the write error.
      out.close();
      std::error_code ignorado;
      std::filesystem::remove(temporario, ignorado);
      throw std::runtime_error("Não foi possível gravar o arquivo \"" + caminho.string() + "\"");
    }
  }
  std::filesystem::rename(temporario, caminho);
}

// The text with every tag (from "<" to the next ">") removed.
std::string SemTags(std::string_view texto) {
  std::string out;
  bool dentro = false;
  for (char c : texto) {
    // A ">" outside a tag is kept as text, while a "<" without a closing ">" drops all that
    // follows: "<b>Oi</b> x>y" gives "Oi x>y".
    if (c == '<')
      dentro = true;
    else if (c == '>' && dentro)
      dentro = false;
    else if (!dentro)
      out += c;
  }
  return out;
}

}  // namespace

TBalcDFe::TBalcDFe() : TBalcDFe(&CriarConfiguracoesGenericas) {}

// The factory gets `this` before construction is complete: ssl_ already exists, but the members
// declared after configuracoes_, such as the links and the schema cache, do not. A factory or
// settings tree may keep the pointer but must not use those members yet.
TBalcDFe::TBalcDFe(std::unique_ptr<TConfiguracoes> (*CreateConfiguracoes)(TBalcDFe*))
    : ssl_(std::make_unique<TDFeSSL>()), configuracoes_(CreateConfiguracoes(this)) {
  // The facade starts with what the settings hold.
  const TCertificadosConf& cert = configuracoes_->Certificados();
  const TWebServicesConf& ws = configuracoes_->WebServices();
  const TGeralConf& geral = configuracoes_->Geral();
  ssl_->SetURLPFX(cert.URLPFX());
  ssl_->SetArquivoPFX(cert.ArquivoPFX());
  ssl_->SetDadosPFX(cert.DadosPFX());
  // A virtual call made in a constructor runs this class's version, whatever component is being
  // built.
  ssl_->NameSpaceURI = GetNameSpaceURI();
  ssl_->SetNumeroSerie(cert.NumeroSerie());
  ssl_->SetSenha(cert.Senha());
  ssl_->PastaStore = cert.PastaStore();
  ssl_->ProxyHost = ws.ProxyHost();
  ssl_->ProxyPort = ws.ProxyPort();
  ssl_->ProxyUser = ws.ProxyUser();
  ssl_->ProxyPass = ws.ProxyPass();
  ssl_->SSLType = ws.SSLType();
  ssl_->ArquivoCA = ws.ArquivoCA();
  ssl_->TimeOut = ws.TimeOut();
  ssl_->TimeOutPorThread = ws.TimeOutPorThread();
  ssl_->SetSSLCryptLib(geral.SSLCryptLib());
  ssl_->SetSSLHttpLib(geral.SSLHttpLib());
  ssl_->SetSSLXmlSignLib(geral.SSLXmlSignLib());
}

TBalcDFe::~TBalcDFe() = default;

void TBalcDFe::Notification(const void* AComponent) {
  // Only addresses are compared and the object itself is not touched, so this can be called while
  // the component is being destroyed.
  if (AComponent == nullptr) return;
  if (AComponent == mail_)
    mail_ = nullptr;
  else if (AComponent == integrador_)
    integrador_ = nullptr;
}

// An empty schema name makes LerServicoDeParams leave out the schema folder and keep the version
// found in the services table.
std::string TBalcDFe::NomeServicoToNomeSchema(std::string_view) const { return {}; }
std::string TBalcDFe::GetNomeModeloDFe() const { return {}; }
std::string TBalcDFe::GetNameSpaceURI() const { return {}; }

void TBalcDFe::FazerLog(std::string_view Msg, bool& Tratado) {
  // Cleared first, so an empty message or a missing handler counts as not handled and the caller
  // goes on to raise its error.
  Tratado = false;
  if (!Msg.empty() && OnGerarLog) OnGerarLog(std::string(Msg), Tratado);
}

void TBalcDFe::GerarException(std::string_view Msg, const std::exception* E) {
  std::string mensagem(Msg);
  // The cause goes on a line of its own below the message. The "ERRO: " prefix is for the log
  // only; the exception carries the text without it.
  if (E != nullptr) mensagem = mensagem.empty() ? E->what() : mensagem + "\r\n" + E->what();
  bool tratado = false;
  FazerLog("ERRO: " + mensagem, tratado);
  if (!tratado) throw EBalcDFeException(mensagem);
}

bool TBalcDFe::Gravar(std::string_view NomeArquivo, std::string_view ConteudoXML,
                      std::string_view aPath, bool /*ConteudoEhUTF8*/) {
  try {
    const std::filesystem::path nome(NomeArquivo);
    const std::string arquivo = nome.filename().string();
    // Raised inside the try, so a missing name is logged like the other failures.
    if (arquivo.empty()) throw EBalcDFeException("Nome de arquivo não informado");
    std::string pasta = nome.parent_path().string();
    if (pasta.empty()) pasta = aPath;
    if (pasta.empty()) pasta = configuracoes_->Arquivos().PathSalvar();
    pasta = platform::IncluirBarraFinal(pasta);

    std::string conteudo(ConteudoXML);
    // Each search starts again at the beginning, so a marker formed by joining the text around a
    // removed one is removed too.
    for (auto p = conteudo.find("<-><->"); p != std::string::npos; p = conteudo.find("<-><->"))
      conteudo.erase(p, 6);
    // Exactly one UTF-8 declaration leads the saved text.
    conteudo = ConverteXMLtoUTF8(conteudo);

    std::filesystem::create_directories(pasta);
    GravarArquivo(pasta + arquivo, conteudo);
    return true;
  } catch (const EBalcDFeException& e) {
    // An engine error keeps its own message and is rethrown as it is, while other exceptions are
    // wrapped under "Erro ao salvar." below. What GerarException throws there is not caught here
    // again, so each failure is logged once.
    bool tratado = false;
    FazerLog(std::string("ERRO: ") + e.what(), tratado);
    if (!tratado) throw;
    return false;
  } catch (const std::exception& e) {
    GerarException("Erro ao salvar.", &e);
    // Reached only when the log handler marked the error as handled; otherwise GerarException has
    // thrown.
    return false;
  }
}

void TBalcDFe::EnviarEmail(std::string_view sPara, std::string_view sAssunto,
                           const std::vector<std::string>* sMensagem,
                           const std::vector<std::string>* sCC,
                           const std::vector<std::string>* Anexos, const std::string* StreamNFe,
                           std::string_view NomeArq, const std::vector<std::string>* sReplyTo,
                           const std::vector<std::string>* sBCC) {
  if (mail_ == nullptr) throw EBalcDFeException("Componente BalcMail não associado");
  mail_->Clear();
  mail_->AddAddress(sPara);
  mail_->SetSubject(sAssunto);
  // A null list leaves its part of the message unset. The lines are joined by CR LF with none
  // after the last, and the alternative body is the same text without tags.
  if (sMensagem != nullptr) {
    std::string corpo;
    for (std::size_t i = 0; i < sMensagem->size(); ++i)
      corpo += (*sMensagem)[i] + (i + 1 < sMensagem->size() ? "\r\n" : "");
    mail_->SetBody(corpo);
    mail_->SetAltBody(SemTags(corpo));
  }
  mail_->ClearAttachments();
  if (StreamNFe != nullptr) mail_->AddAttachment(*StreamNFe, NomeArq);
  if (Anexos != nullptr)
    for (const std::string& anexo : *Anexos) mail_->AddAttachmentFile(anexo);
  if (sCC != nullptr)
    for (const std::string& e : *sCC) mail_->AddCC(e);
  if (sBCC != nullptr)
    for (const std::string& e : *sBCC) mail_->AddBCC(e);
  if (sReplyTo != nullptr)
    for (const std::string& e : *sReplyTo) mail_->AddReplyTo(e);
  mail_->Send();
}

}  // namespace fiscal
