#include "fiscal/services/dfe_http_backends.h"

#include "fiscal/services/dfe_ssl.h"

namespace fiscal {

namespace {

std::string ComDetalhe(const std::string& texto, const std::string& detalhe) {
  return detalhe.empty() ? texto : texto + ": " + detalhe;
}

// The WinINet and WinHTTP numbers of a failure (they differ only for the
// certificate and TLS failures).
int CodigoWindows(TFalhaTransporte falha, bool win_inet) {
  switch (falha) {
    case TFalhaTransporte::ftTempoEsgotado: return 12002;
    case TFalhaTransporte::ftConexaoRecusada: return 12029;
    case TFalhaTransporte::ftNomeNaoResolvido: return 12007;
    case TFalhaTransporte::ftConexaoPerdida: return 12030;
    case TFalhaTransporte::ftServidorNaoConfiavel:
    case TFalhaTransporte::ftArquivoCA: return win_inet ? 12045 : 12169;
    case TFalhaTransporte::ftNomeServidorDiferente: return 12038;
    case TFalhaTransporte::ftFalhaTLS: return win_inet ? 12157 : 12175;
    case TFalhaTransporte::ftCertificadoCliente: return 12044;
    case TFalhaTransporte::ftInterrompida: return 12017;
    case TFalhaTransporte::ftNenhuma:
    case TFalhaTransporte::ftStatusHttp: return 0;
    case TFalhaTransporte::ftOutra: break;
  }
  return 12152;
}

}  // namespace

TFalhaHttp TDFeHttpOpenSSL::NomearFalha(TFalhaTransporte falha, const std::string& detalhe) const {
  switch (falha) {
    case TFalhaTransporte::ftTempoEsgotado:
      return {10060, ComDetalhe("Tempo de conexão esgotado", detalhe)};
    case TFalhaTransporte::ftConexaoRecusada:
      return {10061, ComDetalhe("Conexão recusada", detalhe)};
    case TFalhaTransporte::ftNomeNaoResolvido:
      return {11001, ComDetalhe("Servidor não encontrado", detalhe)};
    case TFalhaTransporte::ftConexaoPerdida:
      return {10054, ComDetalhe("Conexão encerrada pelo servidor", detalhe)};
    case TFalhaTransporte::ftServidorNaoConfiavel:
      return {static_cast<int>(FResultadoVerificacao),
              ComDetalhe("Certificado do servidor não confiável", detalhe)};
    case TFalhaTransporte::ftNomeServidorDiferente:
      return {62, ComDetalhe("Certificado do servidor emitido para outro nome", detalhe)};
    case TFalhaTransporte::ftFalhaTLS:
      return {10053, ComDetalhe("Falha na negociação TLS", detalhe)};
    case TFalhaTransporte::ftCertificadoCliente:
      return {10053, ComDetalhe("Certificado do cliente não pôde ser usado", detalhe)};
    case TFalhaTransporte::ftArquivoCA:
      return {2, ComDetalhe("Arquivo de autoridades certificadoras inválido ou não encontrado",
                            detalhe)};
    case TFalhaTransporte::ftInterrompida:
      return {10004, ComDetalhe("Operação interrompida", detalhe)};
    case TFalhaTransporte::ftNenhuma:
    case TFalhaTransporte::ftStatusHttp: return {0, detalhe};
    case TFalhaTransporte::ftOutra: break;
  }
  return {10053, ComDetalhe("Erro de comunicação", detalhe)};
}

TDFeHttpWinHttp::TDFeHttpWinHttp(TDFeSSL& ADFeSSL)
    : TDFeHttpCurl(ADFeSSL), win_inet_(ADFeSSL.SSLHttpLib() == TSSLHttpLib::httpWinINet) {}

TFalhaHttp TDFeHttpWinHttp::NomearFalha(TFalhaTransporte falha,
                                        const std::string& detalhe) const {
  std::string texto;
  switch (falha) {
    case TFalhaTransporte::ftTempoEsgotado: texto = "A operação excedeu o tempo limite"; break;
    case TFalhaTransporte::ftConexaoRecusada:
      texto = "Não foi possível estabelecer conexão com o servidor";
      break;
    case TFalhaTransporte::ftNomeNaoResolvido:
      texto = "O nome do servidor não pôde ser resolvido";
      break;
    case TFalhaTransporte::ftConexaoPerdida:
      texto = "A conexão com o servidor foi encerrada de forma anormal";
      break;
    case TFalhaTransporte::ftServidorNaoConfiavel:
    case TFalhaTransporte::ftArquivoCA:
      texto = "A autoridade certificadora do certificado do servidor é inválida ou desconhecida";
      break;
    case TFalhaTransporte::ftNomeServidorDiferente:
      texto = "O nome no certificado do servidor não confere com o endereço";
      break;
    case TFalhaTransporte::ftFalhaTLS: texto = "Erro no canal seguro"; break;
    case TFalhaTransporte::ftCertificadoCliente:
      texto = "O servidor exige um certificado de cliente válido";
      break;
    case TFalhaTransporte::ftInterrompida: texto = "A operação foi cancelada"; break;
    case TFalhaTransporte::ftNenhuma:
    case TFalhaTransporte::ftStatusHttp: break;
    case TFalhaTransporte::ftOutra: texto = "O servidor retornou uma resposta inválida"; break;
  }
  return {CodigoWindows(falha, win_inet_), ComDetalhe(texto, detalhe)};
}

TFalhaHttp TDFeHttpIndy::NomearFalha(TFalhaTransporte falha, const std::string&) const {
  return {CodigoWindows(falha, true), {}};
}

int TDFeHttpIndy::CodigoHttpVisivel(long) const { return DataResp.empty() ? 0 : 200; }

void TDFeHttpIndy::ConcluirTroca(long codigo_http) {
  if (codigo_http < 200 || codigo_http > 299)
    Falhar(TFalhaTransporte::ftStatusHttp, "HTTP " + std::to_string(codigo_http));
}

}  // namespace fiscal
