// TDFeSendThread: one HTTPS exchange run on a worker thread so that the
// facade can give up on it at its deadline. The worker has its own HTTP
// back-end (of the facade's class) and holds the facade's send lock while
// the exchange runs, so a worker given up on delays the next send until its
// exchange ends.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "fiscal/services/dfe_ssl_http.h"

namespace fiscal {

class TDFeSendThread {
 public:
  // Starts at once. Raises "TDFeSendThread, parâmetros inválidos" without
  // a facade, a body or an address.
  TDFeSendThread(TDFeSSL* ADFeSSL, TDFeSSLHttpClassRef SSLHttpClass,
                 std::shared_ptr<std::mutex> ATravaEnvio, std::string AConteudoXML,
                 std::string AURL, std::string ASoapAction, std::string AMimeType);
  // Waits for the exchange to end.
  ~TDFeSendThread();
  TDFeSendThread(const TDFeSendThread&) = delete;
  TDFeSendThread& operator=(const TDFeSendThread&) = delete;

  // True once the thread has ended or an answer or a failure is stored.
  bool Done() const;
  std::string Response() const;
  std::string ExceptMessage() const;
  // Interrupts the exchange through the back-end, unless it already
  // ended; an exchange that has not begun yet is not sent at all.
  void Abort();

 private:
  void Run();

  std::unique_ptr<TDFeSSLHttpClass> http_;
  std::shared_ptr<std::mutex> trava_envio_;
  std::string conteudo_xml_;
  std::string url_;
  std::string soap_action_;
  std::string mime_type_;

  mutable std::mutex trava_;
  std::string response_;
  std::string except_message_;
  // False while the exchange runs.
  bool troca_concluida_ = true;
  bool cancelado_ = false;
  std::atomic<bool> terminou_{false};
  std::thread thread_;
};

}  // namespace fiscal
