/*
 * Runs one blocking send on its own thread while the owner polls Done and picks up the answer or
 * the error text. trava_ guards the texts and flags shared by both threads; trava_envio_ is taken
 * first and held through the exchange. Abort marks the exchange as cancelled, which Run checks
 * once it has the send lock, just before sending.
 */
#include "fiscal/services/dfe_send_thread.h"

#include <exception>

#include "fiscal/model/codes/dfe_exception.h"

namespace fiscal {

TDFeSendThread::TDFeSendThread(TDFeSSL* ADFeSSL, TDFeSSLHttpClassRef SSLHttpClass,
                               std::shared_ptr<std::mutex> ATravaEnvio, std::string AConteudoXML,
                               std::string AURL, std::string ASoapAction, std::string AMimeType)
    : trava_envio_(std::move(ATravaEnvio)),
      conteudo_xml_(std::move(AConteudoXML)),
      url_(std::move(AURL)),
      soap_action_(std::move(ASoapAction)),
      mime_type_(std::move(AMimeType)) {
  // The body and address are tested through the members, since the parameters have been moved from
  // by now. The thread starts last because Run uses http_ and the texts at once.
  if (ADFeSSL == nullptr || SSLHttpClass == nullptr || conteudo_xml_.empty() || url_.empty())
    throw EBalcDFeException("TDFeSendThread, parâmetros inválidos");
  http_ = SSLHttpClass(*ADFeSSL);
  thread_ = std::thread(&TDFeSendThread::Run, this);
}

TDFeSendThread::~TDFeSendThread() {
  {
    // trava_ is released before the join, as Run needs it to finish.
    const std::lock_guard trava(trava_);
    troca_concluida_ = true;
  }
  if (thread_.joinable()) thread_.join();
}

void TDFeSendThread::Run() {
  {
    const std::lock_guard trava(trava_);
    troca_concluida_ = false;
    response_.clear();
    except_message_.clear();
  }
  try {
    const std::lock_guard envio(*trava_envio_);
    {
      // Given up on before it began (or while it waited for the lock): the
      // caller has already been told it failed, so nothing is sent.
      const std::lock_guard trava(trava_);
      if (cancelado_) {
        terminou_ = true;
        return;
      }
    }
    // trava_ is not held during the exchange, so Done and Abort can get through while it runs.
    std::string resposta = http_->Enviar(conteudo_xml_, url_, soap_action_, mime_type_, {}, true);
    const std::lock_guard trava(trava_);
    response_ = std::move(resposta);
    troca_concluida_ = true;
  } catch (const std::exception& e) {
    const std::lock_guard trava(trava_);
    except_message_ = e.what();
  }
  terminou_ = true;
}

bool TDFeSendThread::Done() const {
  if (terminou_) return true;
  const std::lock_guard trava(trava_);
  return !response_.empty() || !except_message_.empty();
}

std::string TDFeSendThread::Response() const {
  const std::lock_guard trava(trava_);
  return response_;
}

std::string TDFeSendThread::ExceptMessage() const {
  const std::lock_guard trava(trava_);
  return except_message_;
}

void TDFeSendThread::Abort() {
  bool abortar = false;
  {
    const std::lock_guard trava(trava_);
    cancelado_ = true;
    if (!troca_concluida_) {
      troca_concluida_ = true;
      abortar = true;
    }
  }
  if (abortar) http_->Abortar();
}

}  // namespace fiscal
