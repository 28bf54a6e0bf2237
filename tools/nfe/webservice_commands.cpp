// nfe status, nfe send and nfe consult: the status of a state's service,
// the authorisation of a document and the consultation of an access key,
// through the fiscal component's web services. Each prints "cStat xMotivo"
// of the answer on its first line and exits 1 when the call fails (no
// answer, or for send a document not authorised).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/documents/nota_fiscal.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "fiscal/services/webservices/web_services.h"
#include "platform/text_utils.h"
#include "tools/nfe/commands.h"
#include "tools/nfe/signing_setup.h"
#include "tools/nfe/webservice_setup.h"

namespace nfe_tool {

namespace {

constexpr const char* kOpcoesComuns =
    "--pfx FILE --password P [--services FILE] [--ca FILE] [--timeout MS]";

int Uso(const char* comando, const char* argumentos) {
  std::fprintf(stderr, "usage: nfe %s %s %s\n", comando, argumentos, kOpcoesComuns);
  return 2;
}

// Goes to standard output, in the place where the "cStat xMotivo" line would have stood, and gives
// the exit code 1 of a failed call.
int Falhou(const std::exception& e) {
  std::printf("Falha: %s\n", e.what());
  return 1;
}

// "IN.xml" -> "IN-procNFe.xml" beside it.
std::string NomeProcessado(const std::string& entrada) {
  std::filesystem::path p(entrada);
  // stem() drops only the last extension, so "a.b.xml" gives "a.b-procNFe.xml". A bare file name
  // has an empty parent path, and the result stays relative to the current directory.
  return (p.parent_path() / (p.stem().string() + "-procNFe.xml")).string();
}

}  // namespace

int RunStatus(TCommandArgs args) {
  const auto opcoes = LerOpcoesServico(args);
  // No document or key supplies the state here, so --uf is required, and --env must be given too
  // instead of falling back to a default.
  if (!opcoes || opcoes->uf.empty() || opcoes->ambiente.empty() || opcoes->pfx.empty() ||
      !opcoes->posicionais.empty() || opcoes->sincrono)
    return Uso("status", "--uf UF --env 1|2 [--model 55|65]");
  fiscal::TBalcNFe nfe;
  if (!ConfigurarServico(nfe, *opcoes)) return 2;
  // Refers to an object inside nfe. Executar fills it, so the answer is read from it only after
  // the call has returned without throwing.
  auto& status = nfe.WebServices().StatusServico();
  try {
    status.Executar();
  } catch (const std::exception& e) {
    return Falhou(e);
  }
  std::printf("%d %s\n", status.cStat(), status.xMotivo().c_str());
  std::printf("UF: %s\nAmbiente: %d\nTempo Médio: %d\n",
              fiscal::CUFtoUF(status.cUF()).c_str(),
              status.tpAmb() == fiscal::TBalcTipoAmbiente::taProducao ? 1 : 2, status.TMed());
  // A date of zero counts as absent and its line is left out, as is an empty observation.
  if (status.dhRecbto() > 0) std::printf("Recebimento: %s\n", FormatarDataHora(status.dhRecbto()).c_str());
  if (status.dhRetorno() > 0) std::printf("Retorno: %s\n", FormatarDataHora(status.dhRetorno()).c_str());
  if (!status.xObs().empty()) std::printf("Observação: %s\n", status.xObs().c_str());
  return 0;
}

int RunSend(TCommandArgs args) {
  auto opcoes = LerOpcoesServico(args);
  if (!opcoes || opcoes->posicionais.size() != 1 || opcoes->pfx.empty())
    return Uso("send", "IN.xml [--sync] [--batch N] [--env 1|2] [--csc-id N --csc TOKEN]");
  const std::string entrada = opcoes->posicionais[0];
  const auto xml = LerArquivo(entrada);
  // Exit code 2 means nothing was sent: wrong usage, an unreadable file, no document in it or a
  // refused setting. From Enviar on, failures give 1.
  if (!xml) return 2;

  fiscal::TBalcNFe nfe;
  // The document decides model, state and, unless given, the environment.
  {
    // A separate component reads the document first, because the model and state it holds are
    // needed to configure the one that sends. They replace --model and --uf, while a given --env
    // wins over the document's tpAmb.
    fiscal::TBalcNFe leitor;
    if (!leitor.NotasFiscais().LoadFromString(*xml)) {
      std::fprintf(stderr, "No NF-e in \"%s\".\n", entrada.c_str());
      return 2;
    }
    const auto& ide = leitor.NotasFiscais()[0].NFe().Ide;
    opcoes->modelo = ide.modelo;
    opcoes->uf = fiscal::CUFtoUF(ide.cUF);
    if (opcoes->ambiente.empty())
      opcoes->ambiente = ide.tpAmb == fiscal::TBalcTipoAmbiente::taProducao ? "1" : "2";
  }
  if (!ConfigurarServico(nfe, *opcoes)) return 2;
  // The harness signs test documents of any issuer with the certificate
  // given; the application checks that the certificate is the issuer's.
  nfe.SetOnAntesDeAssinar([](std::string&, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&) {});
  // The document is loaded again, now into the configured component. nota refers into that
  // component's list, so the list must not change while nota is in use.
  nfe.NotasFiscais().LoadFromString(*xml);
  fiscal::NotaFiscal& nota = nfe.NotasFiscais()[0];
  int codigo = 0;
  try {
    nfe.Enviar(opcoes->lote, false, opcoes->sincrono);
  } catch (const fiscal::EBalcDFeException& e) {
    // A denial or rejection: the answer's code and reason.
    auto& enviar = nfe.WebServices().Enviar();
    // With both codes at zero there is no answer to show, only the exception's text. If either is
    // set, control goes on below so that the code and reason are printed.
    if (nota.cStat() == 0 && enviar.cStat() == 0) return Falhou(e);
    codigo = 1;
  } catch (const std::exception& e) {
    return Falhou(e);
  }
  const auto& prot = nota.NFe().procNFe;
  // The document's own protocol goes before the batch answer: with 100 in the protocol and 104 for
  // the batch, 100 is printed. The reason falls back by its own test, when the protocol's text is
  // empty.
  const int cStat = prot.cStat != 0 ? prot.cStat : nfe.WebServices().Enviar().cStat();
  const std::string motivo = !prot.xMotivo.empty() ? prot.xMotivo : nfe.WebServices().Enviar().Msg();
  std::printf("%d %s\n", cStat, motivo.c_str());
  std::printf("Chave: %s\n", nota.NumID().c_str());
  if (!prot.nProt.empty()) std::printf("Protocolo: %s\n", prot.nProt.c_str());
  // An unconfirmed document ends with 1 and no output file. One that is confirmed although Enviar
  // threw is still saved, but codigo keeps the exit code at 1.
  if (!nota.Confirmada()) return 1;
  const std::string saida = NomeProcessado(entrada);
  if (!GravarArquivo(saida, nota.XMLOriginal())) return 1;
  std::printf("Arquivo: %s\n", saida.c_str());
  return codigo;
}

int RunConsult(TCommandArgs args) {
  auto opcoes = LerOpcoesServico(args);
  if (!opcoes || opcoes->posicionais.size() != 1 || opcoes->pfx.empty() || opcoes->sincrono)
    return Uso("consult", "KEY [--env 1|2]");
  const std::string chave = platform::SomenteNumeros(opcoes->posicionais[0]);
  // Digits 1-2 of the key are the state code and digits 21-22 the model: a key starting with 35
  // and holding 65 there sets modelo 65 and the state of code 35, over --model and --uf. With
  // another length the options stand, and Consultar receives the argument as typed either way.
  if (chave.size() == 44) {
    opcoes->modelo = chave.substr(20, 2) == "65" ? 65 : 55;
    opcoes->uf = fiscal::CUFtoUF(std::stoi(chave.substr(0, 2)));
  }
  fiscal::TBalcNFe nfe;
  if (!ConfigurarServico(nfe, *opcoes)) return 2;
  auto& consulta = nfe.WebServices().Consulta();
  try {
    nfe.Consultar(opcoes->posicionais[0]);
  } catch (const std::exception& e) {
    return Falhou(e);
  }
  std::printf("%d %s\n", consulta.cStat(), consulta.XMotivo().c_str());
  std::printf("Chave: %s\n", consulta.NFeChave().c_str());
  if (!consulta.Protocolo().empty()) std::printf("Protocolo: %s\n", consulta.Protocolo().c_str());
  if (consulta.DhRecbto() > 0)
    std::printf("Recebimento: %s\n", FormatarDataHora(consulta.DhRecbto()).c_str());
  auto& eventos = consulta.procEventoNFe();
  // An event entry can hold several returns, and each prints one line. A missing date becomes an
  // empty field. The temporary strings live until printf returns, so their c_str() pointers stay
  // valid for the call.
  for (int i = 0; i < eventos.Count(); ++i) {
    auto& ret = eventos[i].RetEventoNFe;
    for (int j = 0; j < ret.retEvento.Count(); ++j) {
      const auto& inf = ret.retEvento[j].RetInfEvento;
      std::printf("Evento: %s %d %d %s %s %s\n", fiscal::TpEventoToStr(inf.tpEvento).c_str(),
                  inf.nSeqEvento, inf.cStat, inf.nProt.c_str(),
                  inf.dhRegEvento > 0 ? FormatarDataHora(inf.dhRegEvento).c_str() : "",
                  inf.xMotivo.c_str());
    }
  }
  return 0;
}

}  // namespace nfe_tool
