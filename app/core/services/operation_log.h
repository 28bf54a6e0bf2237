// The daily operation log and the line files of the working folder. Lines
// are single-byte text in the system code page, each ended by CR LF; a
// file is opened, written and closed on every line.
#pragma once

#include <functional>
#include <string>

#include "platform/date_time.h"

namespace app {

// Appends the line to the file, creating it when missing; EInOutError when
// the file cannot be created or written (a missing folder, say).
void GravaLinhaArquivo(const std::string& linha, const std::string& arquivo);

// "dd-mm-yyyy hh:mm:ss" + ":" + computer + ":" + message + ":" + operator,
// the message unchanged.
std::string LinhaDeLog(platform::TDateTime quando, const std::string& computador, const std::string& mensagem,
                       const std::string& operador);
// "log_" + "yyyymmdd" + ".txt".
std::string NomeArquivoLog(platform::TDateTime dia);

// The operation log of a working folder: "tovra_log/log_yyyymmdd.txt"
// under it, and its "temp" folder for script files.
class TLogOperacoes {
 public:
  // `operador` gives the name of the secondary operator (the one who
  // authorised the last protected operation), empty when none.
  explicit TLogOperacoes(std::string pasta_trabalho, std::function<std::string()> operador = {});

  const std::string& PastaTrabalho() const noexcept { return pasta_trabalho_; }
  std::string PastaLog() const;
  std::string PastaTemp() const;

  // Appends the line of the message to today's log file.
  void Gravar_log(const std::string& mensagem) const;
  // Appends the line to the file of that name in "temp".
  void GravaLinhaArquivoTemp(const std::string& linha, const std::string& nome) const;

 private:
  std::string pasta_trabalho_;
  std::function<std::string()> operador_;
};

}  // namespace app
