#include "app/core/services/script_transaction.h"

#include <cstdio>
#include <filesystem>

#include "app/core/base/system_routines.h"
#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_query.h"

namespace app {

std::string CarimboDeTempo(platform::TDateTime quando) {
  const auto p = platform::DecodeDateTime(quando);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d%02d%02d%02d%02d%02d%03d", p.year, p.month, p.day, p.hour, p.minute,
                p.second, p.millisecond);
  return texto;
}

TScriptTransacao::TScriptTransacao(rovida::TROVIDADatabase& banco, const TLogOperacoes& log, std::string prefixo)
    : banco_(banco), log_(log) {
  const std::string base = prefixo + CarimboDeTempo(platform::Now());
  nome_ = base + ".txt";
  // Two operations of one millisecond get files of their own.
  for (int n = 2; std::filesystem::exists(CaminhoScript()); ++n) nome_ = base + "_" + std::to_string(n) + ".txt";
}

TScriptTransacao::TScriptTransacao(rovida::TROVIDADatabase& banco, const TLogOperacoes& log,
                                   std::string nome, bool manter_arquivo)
    : banco_(banco), log_(log), nome_(std::move(nome)), manter_arquivo_(manter_arquivo) {
  std::error_code ignorado;
  std::filesystem::remove(CaminhoScript(), ignorado);
}

std::string TScriptTransacao::CaminhoScript() const {
  return (std::filesystem::path(log_.PastaTemp()) / nome_).string();
}

void TScriptTransacao::Adicionar(std::string sql, TParametrosSQL parametros) {
  std::string linha = sql;
  if (linha.empty() || linha.back() != ';') linha += ';';
  log_.GravaLinhaArquivoTemp(linha, nome_);
  if (!parametros.empty()) {
    std::string valores = "--";
    for (const auto& p : parametros) valores += " :" + p.nome + "=" + TextoDoValor(p.valor);
    log_.GravaLinhaArquivoTemp(valores, nome_);
  }
  comandos_.push_back({std::move(sql), std::move(parametros)});
}

void TScriptTransacao::Executar() {
  if (comandos_.empty() || executado_) return;
  rovida::TROVIDAQuery qru;
  qru.SetSessionName(banco_.SessionName());
  qru.SetDatabaseName(banco_.DatabaseName());
  std::size_t atual = 0;
  try {
    EmTransacao(banco_, [&] {
      for (; atual < comandos_.size(); ++atual) {
        PrepararComando(qru, comandos_[atual]);
        qru.Prepare();
        qru.ExecSQL();
        qru.UnPrepare();
      }
    });
  } catch (const std::exception& erro) {
    try {
      log_.Gravar_log("FALHA NO SCRIPT " + nome_ + " - COMANDO " + std::to_string(atual + 1) + ": " + erro.what());
    } catch (...) {
      // The caller still gets the engine's error.
    }
    throw;
  }
  executado_ = true;
  qru.SQL().Clear();
  std::error_code ignorado;
  if (!manter_arquivo_) std::filesystem::remove(CaminhoScript(), ignorado);
  LiberaMemoria();
  for (const auto& acao : ao_concluir_) acao();
}

void ExecutarEmTransacao(rovida::TROVIDADatabase& banco, const TComandoSQL& comando) {
  rovida::TROVIDAQuery qru;
  qru.SetSessionName(banco.SessionName());
  qru.SetDatabaseName(banco.DatabaseName());
  EmTransacao(banco, [&] {
    PrepararComando(qru, comando);
    qru.ExecSQL();
  });
}

}  // namespace app
