// nfe cert: the data of a PFX certificate, one "name: value" a line, under
// the names of the fiscal engine's certificate description.
#include <cstdio>
#include <string>

#include "tools/nfe/commands.h"
#include "tools/nfe/signing_setup.h"

namespace nfe_tool {

namespace {

// The unknown type breaks out to the final return, which also answers for a value outside the
// enumerators. The result is therefore never null and can go straight to the %s in Linha.
const char* NomeTipo(fiscal::TSSLTipoCertificado tipo) {
  switch (tipo) {
    case fiscal::TSSLTipoCertificado::tpcA1: return "tpcA1";
    case fiscal::TSSLTipoCertificado::tpcA3: return "tpcA3";
    case fiscal::TSSLTipoCertificado::tpcDesconhecido: break;
  }
  return "tpcDesconhecido";
}

void Linha(const char* nome, const std::string& valor) {
  std::printf("%s: %s\n", nome, valor.c_str());
}

}  // namespace

int RunCert(TCommandArgs args) {
  TOpcoesCertificado opcoes;
  // LerOpcoesCertificado runs first, so its results are looked at only when it succeeds. An empty
  // password is not refused here: it goes on to the signer with the file name.
  if (!LerOpcoesCertificado(args, opcoes) || opcoes.n_posicionais != 0 || opcoes.pfx.empty()) {
    std::fprintf(stderr, "usage: nfe cert --pfx FILE --password P\n");
    return 2;
  }
  fiscal::TDFeSSL ssl;
  // The order matters: the signer gets the file and password, then the certificate is loaded, and
  // only then is its data read. An exception on the way leaves through main, which prints it and
  // exits with 1.
  ConfigurarAssinador(ssl, opcoes.pfx, opcoes.senha);
  ssl.CarregarCertificado();
  const fiscal::TDadosCertificado& dados = ssl.DadosCertificado();
  Linha("NumeroSerie", dados.NumeroSerie);
  Linha("ThumbPrint", dados.ThumbPrint);
  Linha("SubjectName", dados.SubjectName());
  Linha("IssuerName", dados.IssuerName());
  Linha("RazaoSocial", dados.RazaoSocial);
  Linha("CNPJ", dados.CNPJ);
  Linha("Certificadora", dados.Certificadora);
  Linha("DataVenc", FormatarDataHora(dados.DataVenc));
  Linha("DataInicioValidade", FormatarDataHora(dados.DataInicioValidade));
  Linha("Tipo", NomeTipo(dados.Tipo));
  Linha("DERBase64", dados.DERBase64);
  return 0;
}

}  // namespace nfe_tool
