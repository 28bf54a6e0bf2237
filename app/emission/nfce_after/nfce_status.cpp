// The status query of an nfce row and its repairs, the settling of one
// pending row, the start-up sweep, the check before an issue and the
// sales a fiscal workstation recorded with their NFC-e pending.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/core/base/app_errors.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/data_folder.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "app/emission/nfce/nfce_rows.h"
#include "app/emission/nfce_after/danfce_printing.h"
#include "app/emission/nfce_after/nfce_pending.h"
#include "app/emission/nfce_after/notice_window.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Year first and zero-padded, the form the filter's date literals take: "2024-03-05".
std::string Data(platform::TDateTime valor) {
  const auto p = platform::DecodeDateTime(valor);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", p.year, p.month, p.day);
  return texto;
}

// Keeps protocol and key within the 40 and 60 characters the updates allow them. It counts bytes;
// shorter text passes unchanged.
std::string Cortado(const std::string& texto, std::size_t largura) {
  return texto.size() > largura ? texto.substr(0, largura) : texto;
}

bool SoDigitos(const std::string& texto) {
  return !texto.empty() && texto.find_first_not_of("0123456789") == std::string::npos;
}

// Reads the row afresh. The methods below call it again after each step that may write the row,
// because a copy read earlier does not show the new flags.
std::optional<TLinhaNFCe> Linha(Tdm& dm, int numero) {
  return LerLinhaNFCe(dm.dbdados,
                      {"select * from nfce where numero=:n", {{"n", std::int64_t{numero}}}});
}

}  // namespace

// The references are kept, so the four objects must outlive this one. opcoes is moved from, so
// canal_ is taken from the member opcoes_, which works because the class declares opcoes_ before
// canal_.
TPosEmissaoNFCe::TPosEmissaoNFCe(Tdm& dm, Tdmbalc& dmbalc, TPrincipal& principal,
                                 TEmissorNFCe& emissor, TOpcoesPosEmissao opcoes)
    : dm_(dm),
      dmbalc_(dmbalc),
      principal_(principal),
      emissor_(emissor),
      opcoes_(std::move(opcoes)),
      canal_(opcoes_.Canal) {}

// Defined here, where the classes held by unique_ptr are complete; the header only declares them.
TPosEmissaoNFCe::~TPosEmissaoNFCe() = default;

platform::TDateTime TPosEmissaoNFCe::Agora() const {
  return opcoes_.Agora ? opcoes_.Agora() : platform::Now();
}

// Makes the component's channel on first use when the options gave none, and keeps it, so that
// asking for the last answer after a failed call reaches the object that made the call.
TCanalAutoridadeNFCe& TPosEmissaoNFCe::Canal() {
  if (!canal_) canal_ = std::make_shared<TCanalComponenteAutoridade>();
  return *canal_;
}

std::string TPosEmissaoNFCe::PastaXML() const {
  const fs::path pasta = fs::path(PastaDados(dm_)) / "xml" / "nfce";
  std::error_code erro;
  // An error here is not reported at once: the file opened in the folder fails afterwards, and the
  // read or write throws.
  fs::create_directories(pasta, erro);
  return pasta.string();
}

std::string TPosEmissaoNFCe::LerXML(const std::string& nome) const {
  // A row's file name is a plain name of the folder, never a path.
  if (nome.empty() || nome.find_first_of("/\\") != std::string::npos || nome == "." || nome == "..")
    throw EInOutError("Nome de arquivo inválido: " + nome);
  std::ifstream arquivo(fs::path(PastaXML()) / nome, std::ios::binary);
  if (!arquivo) throw EInOutError("Não foi possível ler o arquivo " + nome);
  std::ostringstream texto;
  texto << arquivo.rdbuf();
  return texto.str();
}

// Writes to a temporary name in the same folder and renames it at the end, so a write that breaks
// off leaves an earlier file whole. Every failure reaches the caller as EInOutError.
void TPosEmissaoNFCe::GravarXML(const std::string& texto, const std::string& nome) const {
  if (nome.empty() || nome.find_first_of("/\\") != std::string::npos || nome == "." || nome == "..")
    throw EInOutError("Nome de arquivo inválido: " + nome);
  const fs::path destino = fs::path(PastaXML()) / nome;
  const fs::path provisorio = destino.string() + ".tmp";
  {
    // The inner block closes the stream before the rename, which Windows would refuse on a file
    // still open.
    std::ofstream arquivo(provisorio, std::ios::binary | std::ios::trunc);
    arquivo << texto;
    if (!arquivo.flush()) throw EInOutError("Não foi possível gravar o arquivo " + nome);
  }
  std::error_code erro;
  fs::rename(provisorio, destino, erro);
  if (erro) throw EInOutError("Não foi possível gravar o arquivo " + nome);
}

// A missing note row counts as a missing sale too. The callers cancel an authorised note on true,
// so a condition added here widens what gets cancelled.
bool TPosEmissaoNFCe::VendaAusente(int numero) const {
  const auto nota = Linha(dm_, numero);
  if (!nota) return true;
  const auto venda =
      LerLinhaNFCe(dm_.dbdados, {"select venda_estornada from cupom where numero=:v",
                                 {{"v", std::int64_t{nota->Inteiro("NFCE_Numero_da_Venda")}}}});
  return !venda || venda->Logico("venda_estornada");
}

// Both ends are included, so four days back makes five: for 10 March 2024 the range runs from
// '2024-03-06' to '2024-03-10'.
std::string TPosEmissaoNFCe::Filtro_Pendencias(platform::TDateTime hoje) {
  return "nfce_data_emissao>='" + Data(std::floor(hoje) - 4) + "'" +
         "and nfce_data_emissao<=" + "'" + Data(hoje) + "'";
}

// Loads the document saved before sending, asks the authority about it and brings the row into
// line with the answer. Only 100, 101 and 217 change the row; another code is just returned, and
// shown when interactive. If the query throws, an answer that arrived all the same is still
// applied, and without one the result stays 999. An XML that cannot be read throws before the
// query.
int TPosEmissaoNFCe::Consultar_Situacao_NFCe(int numero, bool Interativo, bool Marcar_Estorno) {
  int resultado = 999;
  emissor_.Configurar_NFCe();
  const auto linha = Linha(dm_, numero);
  const std::string antes = linha ? linha->Texto("arquivo_XML_Antes_de_Enviar") : std::string();
  if (antes.empty()) {
    if (Interativo) {
      Bipe();
      Alerta("A NFCe não possui um xml válido !", 0);
    }
    return resultado;
  }
  auto& nfce = emissor_.nfce();
  nfce.NotasFiscais().LoadFromString(LerXML(antes));
  if (nfce.NotasFiscais().Count() == 0) return resultado;
  auto& nf = nfce.NotasFiscais()[0];

  TJanelaAviso aviso("Consultando NFC-e Nro. " + linha->Texto("nfce_numero"), "Aguarde !!!");
  // The key the answer gives names a file: only a key of numerals is
  // taken, else the document's own.
  const auto chave_de = [&nf](const TRespostaConsultaNFCe& r) {
    return SoDigitos(r.chNFe) ? r.chNFe : nf.NumID();
  };
  const auto gravar_autorizada = [&](const std::string& chave) {
    GravarXML(nf.XMLOriginal(), chave + ".xml");
  };
  // The handler below trusts the last answer held by the channel. Without this clearing, a 100
  // left by another note's query could mark this row as authorised.
  Canal().LimparConsulta(nfce);
  try {
    const TRespostaConsultaNFCe r = Canal().Consultar(nfce);
    resultado = r.cStat;
    const std::string chave = chave_de(r);
    if (r.cStat == 100) {
      // The file comes before the row: if it cannot be written, the update is not reached and the
      // row does not name a missing file.
      gravar_autorizada(chave);
      ExecutarEmTransacao(
          dm_.dbdados,
          {"update nfce set arquivo_XML_Enviado=:arq,NFCE_protocolo=:prot,NFCE_Chave=:chave,"
           "nfce_cancelada=false,NFCe_Transmitida=true,NFCE_Com_Erro=false,"
           "NFCe_Nota_Para_Estornar=:estornar where numero=:n",
           {{"arq", chave + ".xml"},
            {"prot", Cortado(r.nProt, 40)},
            {"chave", Cortado(chave, 60)},
            {"estornar", Marcar_Estorno},
            {"n", std::int64_t{numero}}}});
      if (Interativo && opcoes_.Imprimir) opcoes_.Imprimir(true);
    } else if (r.cStat == 101) {
      ExecutarEmTransacao(dm_.dbdados, {"update nfce set NFCe_Transmitida=true,nfce_cancelada=true,"
                                        "NFCE_Chave=:chave,NFCE_protocolo=:prot where numero=:n",
                                        {{"chave", Cortado(chave, 60)},
                                         {"prot", Cortado(r.nProt, 40)},
                                         {"n", std::int64_t{numero}}}});
    } else if (r.cStat == 217) {
      // This row gets the document's own key, not the answer's, and stays untransmitted, which
      // leads Processar_Pendencia_NFCe to void its number.
      const std::string propria =
          nf.NFe().procNFe.chNFe.empty() ? nf.NumID() : nf.NFe().procNFe.chNFe;
      ExecutarEmTransacao(dm_.dbdados,
                          {"update nfce set NFCE_Chave=:chave,NFCe_Transmitida=false,"
                           "nfce_cancelada=false where numero=:n",
                           {{"chave", Cortado(propria, 60)}, {"n", std::int64_t{numero}}}});
    }
    if (r.cStat != 100 && Interativo) {
      Bipe();
      Alerta(r.xMotivo + " Cod." + std::to_string(r.cStat), 0);
    }
  } catch (const std::exception& e) {
    // Only what this query left: the status was cleared before it.
    const TRespostaConsultaNFCe r = Canal().UltimaConsulta(nfce);
    const std::string chave = chave_de(r);
    // A failure in this repair is only logged, so that the error of the query itself is still
    // logged and shown afterwards.
    try {
      if (r.cStat == 100) {
        gravar_autorizada(chave);
        ExecutarEmTransacao(
            dm_.dbdados,
            {"update nfce set NFCE_protocolo=:prot,NFCE_Chave=:chave,arquivo_XML_Enviado=:arq,"
             "nfce_cancelada=false,NFCe_Transmitida=true where numero=:n",
             {{"prot", Cortado(r.nProt, 40)},
              {"chave", Cortado(chave, 60)},
              {"arq", chave + ".xml"},
              {"n", std::int64_t{numero}}}});
        resultado = 100;
      } else if (r.cStat == 101) {
        ExecutarEmTransacao(dm_.dbdados,
                            {"update nfce set nfce_cancelada=true,NFCE_protocolo=:prot "
                             "where numero=:n",
                             {{"prot", Cortado(r.nProt, 40)}, {"n", std::int64_t{numero}}}});
        resultado = 101;
      }
    } catch (const std::exception& falha) {
      Gravar_log("NFCE " + std::to_string(numero) + ": " + falha.what());
    }
    Gravar_log("CONSULTA DA NFCE " + std::to_string(numero) + ": " + e.what());
    if (Interativo) {
      Bipe();
      const std::vector<std::string> linhas{e.what()};
      Alerta2("Ocorreu dificuldade na consulta !", r.xMotivo + " Cod." + std::to_string(r.cStat),
              &linhas, 0);
    }
  }
  return resultado;
}

// Rows already transmitted, cancelled, voided or marked with an error are settled and left alone.
// A contingency note is transmitted. Another is queried first, and the answer decides: authorised
// with its sale gone, it is cancelled; authorised with its sale present, the sale is linked to it;
// not authorised, its number is voided.
void TPosEmissaoNFCe::Processar_Pendencia_NFCe(int numero, bool Interativo) {
  const auto linha = Linha(dm_, numero);
  if (!linha || linha->Logico("NFCe_Transmitida") || linha->Logico("nfce_cancelada") ||
      linha->Logico("NFCE_Numero_Inutilizado") || linha->Logico("NFCE_Com_Erro"))
    return;
  if (linha->Logico("NFCE_Emitida_em_Contingencia")) {
    emissor_.Transmitir_Contingencia_NFCe(numero);
  } else {
    Consultar_Situacao_NFCe(numero, Interativo, false);
    // The query reports through the row, not only by its result, so the flags must be read again
    // before choosing.
    const auto depois = Linha(dm_, numero);
    // A note found already cancelled has both flags set by the query, so it enters here and
    // neither inner branch touches it.
    if (depois && depois->Logico("NFCe_Transmitida")) {
      // Authorised although the sale may not have been completed: only a
      // note whose sale is gone is cancelled; one whose sale exists stays
      // recorded as authorised.
      if (!depois->Logico("nfce_cancelada") && VendaAusente(numero)) {
        const auto confignf = LerTabelaUnica(dm_.dbdados, "confignf");
        Cancelar_NFCe(numero, confignf.Texto("NFCE_Motivo_Cancelamento"), false);
      } else if (!depois->Logico("nfce_cancelada")) {
        // The sale has its note after all.
        ExecutarEmTransacao(dm_.dbdados,
                            {"update cupom set tem_nfce=true,nfce_numero=:nnf where numero=:v",
                             {{"nnf", std::int64_t{depois->Inteiro("nfce_numero")}},
                              {"v", std::int64_t{depois->Inteiro("NFCE_Numero_da_Venda")}}}});
      }
    } else if (depois) {
      Inutilizar_Numero_NFCe(depois->Inteiro("nfce_numero"));
    }
  }
  // Asks once more, so that the row ends with what the authority holds after the transmission,
  // cancellation or voiding above.
  Consultar_Situacao_NFCe(numero, Interativo, false);
}

// The order matters: pending rows are settled first, then the gaps between their numbers are
// voided, and only at the end are the pending sales issued, which may add new rows.
void TPosEmissaoNFCe::Processar_Pendencias_NFCe() {
  const platform::TDateTime hoje = Agora();
  const auto linhas = LerLinhasNFCe(
      dm_.dbdados, {"select nfce_numero,numero from nfce where nfce_data_emissao>=:de and "
                    "nfce_data_emissao<=:ate order by nfce_numero",
                    {{"de", TDataSQL{std::floor(hoje) - 4}}, {"ate", TDataSQL{std::floor(hoje)}}}});
  for (const auto& l : linhas) {
    try {
      Processar_Pendencia_NFCe(l.Inteiro("numero"), false);
    } catch (const std::exception& e) {
      // One row that cannot be settled now does not stop the others.
      Gravar_log("PENDÊNCIA DA NFCE " + l.Texto("nfce_numero") + ": " + e.what());
    }
  }
  // The query is ordered by nfce_numero, so the first and last rows carry the lowest and highest
  // numbers of the five days.
  if (!linhas.empty())
    Processar_Vacancias_NFCe(linhas.front().Inteiro("nfce_numero"),
                             linhas.back().Inteiro("nfce_numero"));
  Emitir_NFCe_Pendentes();
}

// Notes the sale for the duration of the issue and then restores the previous value rather than 0,
// because issues nest: while sale 50 is being issued, the check may issue pending sale 48 through
// here, and 50 must be known again afterwards.
int TPosEmissaoNFCe::Emitir_NFCe(int venda, int numero) {
  const int antes = venda_em_emissao_;
  venda_em_emissao_ = venda;
  struct TRestaura {
    int& venda;
    int valor;
    ~TRestaura() { venda = valor; }
  } restaura{venda_em_emissao_, antes};
  return emissor_.Emitir_NFCe(venda, numero);
}

// Settles the row with the highest number before the next is issued: a contingency note is
// transmitted, and another still open is queried. Unlike the sweep, it voids no number here.
int TPosEmissaoNFCe::Verificar_Pendencias_NFCe() {
  // Only while a known sale is being issued: the others pending are
  // issued first, never that one twice.
  if (venda_em_emissao_ != 0) Emitir_NFCe_Pendentes();
  const auto maior = LerLinhaNFCe(dm_.dbdados, {"select max(nfce_numero) m from nfce", {}});
  // On an empty table max gives a row holding null, not an absent row, so both are tested.
  if (!maior || maior->Nulo("m")) return 0;
  const auto ultima =
      LerLinhaNFCe(dm_.dbdados, {"select numero from nfce where nfce_numero=:n order by numero",
                                 {{"n", std::int64_t{maior->Inteiro("m")}}}});
  if (!ultima) return 0;
  const int numero = ultima->Inteiro("numero");
  auto linha = Linha(dm_, numero);
  if (linha->Logico("NFCE_Emitida_em_Contingencia") && !linha->Logico("NFCe_Transmitida") &&
      !linha->Logico("NFCE_Numero_Inutilizado"))
    emissor_.Transmitir_Contingencia_NFCe(numero);
  // Read again because the transmission may have changed the flags; a row still in contingency
  // goes no further.
  linha = Linha(dm_, numero);
  if (!linha || linha->Logico("NFCe_Transmitida") ||
      linha->Logico("NFCE_Emitida_em_Contingencia") || linha->Logico("NFCE_Numero_Inutilizado") ||
      linha->Logico("nfce_cancelada"))
    return 0;
  Consultar_Situacao_NFCe(numero, false, false);
  linha = Linha(dm_, numero);
  if (!linha || !linha->Logico("NFCe_Transmitida")) return 0;
  // With this setting on, an authorised note whose sale is gone is left as it is; with it off, the
  // note is cancelled with the configured reason.
  const bool validar = LerTabelaUnica(dm_.dblocal, "path").Logico("NFCE_Validar_NFCe_ao_Consultar");
  if (!validar && !linha->Logico("nfce_cancelada") && VendaAusente(numero)) {
    const auto confignf = LerTabelaUnica(dm_.dbdados, "confignf");
    Cancelar_NFCe(numero, confignf.Texto("NFCE_Motivo_Cancelamento"), false);
  }
  return 0;
}

int TPosEmissaoNFCe::Emitir_NFCe_Pendentes() {
  // Only a fiscal workstation issues a note for every sale.
  if (emitindo_pendentes_ ||
      LerTabelaUnica(dm_.dblocal, "path").Inteiro("NFCE_Fiscal_NaoFiscal") != 0)
    return 0;
  // Issuing a sale here runs the check before an issue, which calls this method again. The flag
  // makes that inner call return 0 instead of walking the same sales a second time, and the
  // destructor clears it even after an exception.
  emitindo_pendentes_ = true;
  struct TLibera {
    bool& ocupado;
    ~TLibera() { ocupado = false; }
  } libera{emitindo_pendentes_};
  const platform::TDateTime hoje = std::floor(Agora());
  // Restricted to the sales of this computer, so that two workstations do not issue the same one.
  const auto vendas = LerLinhasNFCe(
      dm_.dbdados,
      {"select numero,tem_nfce,venda_estornada from cupom where terminal=:t and "
       "data>=:de and data<=:ate order by numero",
       {{"t", NomeDoComputador()}, {"de", TDataSQL{hoje - 4}}, {"ate", TDataSQL{hoje}}}});
  int emitidas = 0;
  for (const auto& v : vendas) {
    const int venda = v.Inteiro("numero");
    // The sale now being issued is pending as well, and without the last test it would be issued
    // twice.
    if (v.Logico("tem_nfce") || v.Logico("venda_estornada") || venda == venda_em_emissao_) continue;
    // A note issued whose record of the sale failed is not issued again.
    if (LerLinhaNFCe(dm_.dbdados, {"select numero from nfce where NFCE_Numero_da_Venda=:v and "
                                   "(NFCe_Transmitida=true or NFCE_Emitida_em_Contingencia=true)",
                                   {{"v", std::int64_t{venda}}}}))
      continue;
    try {
      const int r = Emitir_NFCe(venda, 0);
      // Results 0 and 1 both count as issued; another, such as 3, is logged as "NÃO EMITIDA (3)".
      // A sale that fails or throws does not stop the ones after it.
      if (r == 0 || r == 1) ++emitidas;
      Gravar_log("NFCE PENDENTE DA VENDA NRo " + std::to_string(venda) +
                 (r == 0 || r == 1 ? " EMITIDA" : " NÃO EMITIDA (" + std::to_string(r) + ")"));
    } catch (const std::exception& e) {
      Gravar_log("NFCE PENDENTE DA VENDA NRo " + std::to_string(venda) + ": " + e.what());
    }
  }
  return emitidas;
}

}  // namespace app
