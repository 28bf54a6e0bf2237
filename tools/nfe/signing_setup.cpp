/*
 * Parses certificate options, sets up the signer, moves whole files between disk and memory,
 * formats dates and maps a document's root to the element to sign. The functions share no state: a
 * command passes the parsed options to the signer setup itself. File errors are printed here, so
 * callers only turn an empty or false result into an exit code.
 */
#include "tools/nfe/signing_setup.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace nfe_tool {

// Options and positionals may come in any order. A third positional, or an option without its
// value, returns false with opcoes partly filled; whether a PFX was given is left to the caller.
bool LerOpcoesCertificado(TCommandArgs args, TOpcoesCertificado& opcoes) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (arg == "--pfx" && i + 1 < args.size())
      opcoes.pfx = args[++i];
    else if (arg == "--password" && i + 1 < args.size())
      opcoes.senha = args[++i];
    else if (opcoes.n_posicionais < 2 && !arg.starts_with("--"))
      opcoes.posicionais[opcoes.n_posicionais++] = arg;
    else
      return false;
  }
  return true;
}

void ConfigurarAssinador(fiscal::TDFeSSL& ssl, const std::string& pfx, const std::string& senha) {
  ssl.SetSSLCryptLib(fiscal::TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(fiscal::TSSLXmlSignLib::xsLibXml2);
  // Commands that only check signatures pass an empty pfx, and no certificate file is set for
  // them.
  if (!pfx.empty()) ssl.SetArquivoPFX(pfx);
  ssl.SetSenha(senha);
}

std::optional<std::string> LerArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "Cannot open file \"%s\".\n", caminho.c_str());
    return std::nullopt;
  }
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool GravarArquivo(const std::string& caminho, const std::string& conteudo) {
  std::ofstream out(caminho, std::ios::binary | std::ios::trunc);
  out.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
  // Closing flushes the buffer, so a late write error shows in the test below, as does a failed
  // open.
  out.close();
  if (!out) {
    std::fprintf(stderr, "Cannot write file \"%s\".\n", caminho.c_str());
    return false;
  }
  return true;
}

std::string FormatarData(platform::TDateTime data) {
  const auto p = platform::DecodeDateTime(data);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", p.day, p.month, p.year);
  return texto;
}

std::string FormatarDataHora(platform::TDateTime data) {
  const auto p = platform::DecodeDateTime(data);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month, p.year,
                p.hour, p.minute, p.second);
  return texto;
}

// A processed root maps to the element inside it: nfeProc gives NFe and infNFe. Names must match
// exactly, case included.
std::optional<TElementosAssinados> ElementosPelaRaiz(const std::string& raiz) {
  if (raiz == "NFe" || raiz == "nfeProc") return TElementosAssinados{"NFe", "infNFe"};
  if (raiz == "envEvento" || raiz == "evento" || raiz == "procEventoNFe")
    return TElementosAssinados{"evento", "infEvento"};
  if (raiz == "inutNFe" || raiz == "ProcInutNFe") return TElementosAssinados{"inutNFe", "infInut"};
  return std::nullopt;
}

}  // namespace nfe_tool
