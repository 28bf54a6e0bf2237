// The cancellation event of an authorised NFC-e, the voiding of numbers
// (automatic, of a given series, and of an NF-e) and the gap filler.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/core/base/app_errors.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/data_folder.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "app/emission/nfce/nfce_rows.h"
#include "app/emission/nfce/nfe_settings.h"
#include "app/emission/nfce_after/nfce_pending.h"
#include "app/emission/nfce_after/notice_window.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Fixed-width text for the hour columns: 9h05m07s becomes "09:05:07".
std::string HoraAgora(platform::TDateTime agora) {
  const auto p = platform::DecodeDateTime(agora);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  return texto;
}

// Keeps the numerals and drops punctuation, so a number stored formatted goes into the request
// bare: "12.345/6" becomes "123456". Text without numerals gives an empty string.
std::string Digitos(const std::string& texto) {
  std::string d;
  for (char c : texto)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// Byte for byte and case-sensitive. The voiding methods recognise refusals by these fragments, so
// changing the case or accents of one changes which path they take.
bool Contem(const std::string& texto, const char* trecho) {
  return texto.find(trecho) != std::string::npos;
}

// The main form's manifest number: null when empty, 0 when no number.
TValorSQL Romaneio(const TPrincipal& principal) {
  if (principal.Numero_de_Romaneio.empty()) return TNuloSQL{platform::TFieldType::ftInteger};
  try {
    // stoi takes the leading number and ignores what follows, so "12/A" is recorded as 12, while
    // "A12" throws and ends as 0.
    return std::int64_t{std::stoi(principal.Numero_de_Romaneio)};
  } catch (const std::exception&) {
    return std::int64_t{0};
  }
}

// The series of confignf.NFCE_Serie: "1" when empty; as a number, 0 when
// it is none.
std::string SerieTexto(const TLinhaNFCe& confignf) {
  const std::string s = confignf.Texto("NFCE_Serie");
  return s.empty() ? "1" : s;
}
int SerieNumero(const std::string& texto) {
  try {
    // Stricter than Romaneio: fim must reach the end, so the whole text has to be a number. "3"
    // gives 3; "3A" stops at 1 of 2 characters and gives 0. Empty text and overflow throw and give
    // 0 as well.
    std::size_t fim = 0;
    const int n = std::stoi(texto, &fim);
    return fim == texto.size() ? n : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// Splits a message into the lines Alerta2 shows. Blank lines in the middle are kept and a final
// line break adds none: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::string atual;
  for (char c : texto) {
    if (c == '\n') {
      if (!atual.empty() && atual.back() == '\r') atual.pop_back();
      linhas.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  if (!atual.empty()) linhas.push_back(atual);
  return linhas;
}

}  // namespace

// Rebuilds the note from the XML that was sent and makes the event out of its key and protocol;
// true means that the row was marked cancelled. A failed sending is logged and gives false, but an
// XML that cannot be read throws to the caller, which the start-up sweep catches row by row.
bool TPosEmissaoNFCe::Cancelar_NFCe(int numero, const std::string& Justificativa, bool Interativo) {
  emissor_.Configurar_NFCe();
  const auto linha = LerLinhaNFCe(
      dm_.dbdados, {"select * from nfce where numero=:n", {{"n", std::int64_t{numero}}}});
  const std::string enviado = linha ? linha->Texto("arquivo_XML_Enviado") : std::string();
  if (enviado.empty()) {
    if (Interativo) {
      Bipe();
      Alerta("Não existe um XML válido para efetuar a operação !!", 0);
    }
    return false;
  }
  auto& nfce = emissor_.nfce();
  // A missing row and an empty file name both returned above, so linha holds a row from here on.
  nfce.NotasFiscais().LoadFromString(LerXML(enviado));
  if (nfce.NotasFiscais().Count() == 0) return false;
  fiscal::TNFe& nota = nfce.NotasFiscais()[0].NFe();
  // The stored XML may lack its protocol group: the row's record of it
  // stands in.
  const std::string chave =
      nota.procNFe.chNFe.empty() ? nfce.NotasFiscais()[0].NumID() : nota.procNFe.chNFe;
  const std::string protocolo =
      nota.procNFe.nProt.empty() ? linha->Texto("NFCE_protocolo") : nota.procNFe.nProt;

  TRespostaEventoNFCe resposta;
  bool enviado_ok = false;
  {
    // The block bounds the notice window's life, so that it is closed before the dialog at the end
    // opens.
    TJanelaAviso aviso("Executando o cancelamento da NFC-e...", "Aguarde !!!");
    const platform::TDateTime agora = Agora();
    const auto p = platform::DecodeDateTime(agora);
    auto& eventos = *nfce.EventoNFe();
    // The component is shared with the emitter: an event left in its list would go out together
    // with this one.
    eventos.Evento.Clear();
    // The batch number is the time of day down to the millisecond: 14:05:09.123 gives 140509 *
    // 1000 + 123 = 140509123.
    eventos.idLote =
        (static_cast<std::int64_t>(p.hour) * 10000 + p.minute * 100 + p.second) * 1000 +
        p.millisecond;
    auto& e = eventos.Evento.New().InfEvento;
    e.chNFe = chave;
    e.CNPJ = nota.Emit.CNPJCPF;
    e.SetcOrgao(nota.Ide.cUF);
    e.dhEvento = agora;
    e.tpEvento = fiscal::TBalcTipoEvento::teCancelamento;
    e.tpAmb = nfce.Configuracoes().WebServices().Ambiente;
    e.nSeqEvento = 1;
    e.detEvento.nProt = protocolo;
    e.detEvento.xJust = Justificativa;
    try {
      resposta = Canal().EnviarEvento(nfce, eventos.idLote);
      enviado_ok = true;
    } catch (const std::exception& erro) {
      // enviado_ok stays false and the answer is reset, so no status code left half filled is
      // acted on below.
      Gravar_log("CANCELAMENTO DA NFCE " + chave + ": " + erro.what());
      resposta = {};
    }
  }
  bool resultado = false;
  // Just these two codes count as a cancellation made. The answer is then kept beside the note's
  // own file, and the row names it.
  if (enviado_ok && (resposta.cStat == 135 || resposta.cStat == 155)) {
    const std::string arquivo = "canc-" + chave + ".xml";
    ExecutarEmTransacao(dm_.dbdados, {"update nfce set nfce_cancelada=true,"
                                      "arquivo_XML_Cancelamento=:arq where numero=:n",
                                      {{"arq", arquivo}, {"n", std::int64_t{numero}}}});
    GravarXML(resposta.XML, arquivo);
    resultado = true;
  } else if (enviado_ok && resposta.cStat == 501) {
    // The cancellation stays refused and the result stays false. A row not yet marked transmitted
    // is queried with Marcar_Estorno true, so a note found authorised is recorded as such and
    // flagged NFCe_Nota_Para_Estornar. The query never cancels, so the two methods cannot loop.
    if (!linha->Logico("NFCe_Transmitida")) Consultar_Situacao_NFCe(numero, false, true);
  }
  if (Interativo) {
    Bipe();
    Alerta(std::to_string(resposta.cStat) + " " + resposta.xMotivo, 0);
  }
  return resultado;
}

// Turns the row of that number and series into a voided one, or inserts it when there is none; a
// second run for the same number finds the row made by the first. The series goes through
// SerieNumero, so text that is no number is searched and stored as 0.
void TPosEmissaoNFCe::RegistrarInutilizacao(int nfce_numero, const std::string& serie,
                                            const std::string& xml) {
  const platform::TDateTime agora = Agora();
  const std::string arquivo = "inut-nfce-" + std::to_string(nfce_numero) + ".xml";
  const auto existente = LerLinhaNFCe(
      dm_.dbdados,
      {"select numero from nfce where nfce_numero=:nnf and serie=:serie order by numero",
       {{"nnf", std::int64_t{nfce_numero}}, {"serie", std::int64_t{SerieNumero(serie)}}}});
  // Both statements use these parameters, and each branch adds its own n. A TDateTime holds the
  // day in its whole part and the time in its fraction: 45000.75 is stored as day 45000 and hour
  // "18:00:00".
  TParametrosSQL p = {{"nnf", std::int64_t{nfce_numero}},
                      {"serie", std::int64_t{SerieNumero(serie)}},
                      {"data", TDataSQL{std::floor(agora)}},
                      {"hora", HoraAgora(agora)},
                      {"arq", arquivo}};
  if (existente) {
    p.push_back({"n", std::int64_t{existente->Inteiro("numero")}});
    ExecutarEmTransacao(
        dm_.dbdados,
        {"update nfce set nfce_numero=:nnf,serie=:serie,nfce_data_emissao=:data,"
         "nfce_hora_emissao=:hora,destinatario_codigo=1,total_vl_prod=0,"
         "NFCE_Numero_Inutilizado=true,NFCe_Transmitida=false,nfce_cancelada=false,"
         "NFCE_Emitida_em_Contingencia=false,arquivo_XML_Inutilizacao=:arq where numero=:n",
         std::move(p)});
  } else {
    // The counter is asked only when a row is really added, so updating an existing one uses up no
    // movement number.
    p.push_back({"n", std::int64_t(TContadores(dm_.dbdados).ProximoMovimento())});
    p.push_back({"romaneio", Romaneio(principal_)});
    ExecutarEmTransacao(
        dm_.dbdados,
        {"insert into nfce(numero,nfce_numero,serie,nfce_data_emissao,nfce_hora_emissao,"
         "destinatario_codigo,total_vl_prod,NFCE_Numero_Inutilizado,NFCe_Transmitida,"
         "nfce_cancelada,NFCE_Emitida_em_Contingencia,arquivo_XML_Inutilizacao,"
         "numero_romaneio_manifesto) values(:n,:nnf,:serie,:data,:hora,1,0,true,false,false,"
         "false,:arq,:romaneio)",
         std::move(p)});
  }
  // GravarXML replaces a file of the same name, so an answer without XML is skipped rather than
  // emptying the one kept from before.
  if (!xml.empty()) GravarXML(xml, arquivo);
}

// Voids one number of the configured series without dialogs, for the settling of a pending row and
// for the gap filler. A failed request is logged and gives false, except when the refusal says
// that the number is already voided: then only the local row has to catch up, and the result is
// true.
bool TPosEmissaoNFCe::Inutilizar_Numero_NFCe(int nfce_numero) {
  const auto confignf = LerTabelaUnica(dm_.dbdados, "confignf");
  const auto sistema = LerTabelaUnica(dm_.dbdados, "sistema");
  const std::string serie = SerieTexto(confignf);
  emissor_.Configurar_NFCe();
  auto& nfce = emissor_.nfce();
  const auto p = platform::DecodeDateTime(Agora());
  const TPedidoInutilizacao pedido{.CNPJ = Digitos(sistema.Texto("cnpj")),
                                   .Justificativa = "FALHA NO GERENCIAMENTO DA SEQUENCIA",
                                   .Ano = p.year,
                                   .Modelo = 65,
                                   .Serie = SerieNumero(serie),
                                   .NumeroInicial = nfce_numero,
                                   .NumeroFinal = nfce_numero};
  try {
    const TRespostaInutilizacao r = Canal().Inutilizar(nfce, pedido);
    RegistrarInutilizacao(nfce_numero, serie, r.XML);
    return true;
  } catch (const std::exception& e) {
    const std::string msg = e.what();
    if (Contem(msg, "inutilizada na Base") || Contem(msg, "a existe pedido") ||
        Contem(msg, "faixa já está inutilizada")) {
      // An exception thrown inside a handler is not caught by the try it belongs to. Without this
      // inner one, a database or file error during the recovery would escape to the gap filler and
      // stop its run.
      try {
        RegistrarInutilizacao(nfce_numero, serie, Canal().UltimaInutilizacao(nfce).XML);
        return true;
      } catch (const std::exception& falha) {
        Gravar_log("INUTILIZAÇÃO DA NFCE " + std::to_string(nfce_numero) + ": " + falha.what());
        return false;
      }
    }
    if (Contem(msg, "Um numero da faixa ja foi")) {
      // The error flag makes Processar_Pendencia_NFCe pass over the row in later sweeps instead of
      // asking for the same number again. The result is still false.
      ExecutarEmTransacao(
          dm_.dbdados,
          {"update nfce set NFCE_Com_Erro=true where nfce_numero=:nnf and "
           "serie=:serie",
           {{"nnf", std::int64_t{nfce_numero}}, {"serie", std::int64_t{SerieNumero(serie)}}}});
    }
    Gravar_log("INUTILIZAÇÃO DA NFCE " + std::to_string(nfce_numero) + ": " + msg);
    return false;
  }
}

// Reads the numbers present, derives the gaps and voids them one by one through
// Inutilizar_Numero_NFCe, whose result is ignored because it logs its own refusals.
void TPosEmissaoNFCe::Processar_Vacancias_NFCe(int menor, int maior) {
  if (maior <= menor) return;
  const std::string titulo = principal_.NFCe_Titulo;
  // Puts the form's title back on leaving the method, by an exception too; t is a copy, while p
  // refers to the live form.
  struct TRestauraTitulo {
    TPrincipal& p;
    std::string t;
    ~TRestauraTitulo() { p.NFCe_Titulo = t; }
  } restaura{principal_, titulo};
  principal_.NFCe_Titulo = "PROCESSANDO VACÂNCIAS...";
  Dialogs().ProcessMessages();

  // The numbers present, over the whole table.
  std::vector<int> presentes;
  for (const auto& l :
       LerLinhasNFCe(dm_.dbdados, {"select nfce_numero from nfce where nfce_numero>=:a and "
                                   "nfce_numero<=:b order by nfce_numero",
                                   {{"a", std::int64_t{menor}}, {"b", std::int64_t{maior}}}}))
    presentes.push_back(l.Inteiro("nfce_numero"));
  // The gaps between them, in ascending order.
  std::vector<std::pair<int, int>> lacunas;
  // Starting one below menor lets a gap at the very beginning be seen. With menor 10 and rows 10,
  // 13, 13 and 15 the gaps are 11-12 and 14-14; the repeated 13 opens none.
  int anterior = menor - 1;
  for (int n : presentes) {
    if (n > anterior + 1) lacunas.emplace_back(anterior + 1, n - 1);
    anterior = std::max(anterior, n);
  }
  int restantes = kMaximoVacancias;
  for (const auto& [de, ate] : lacunas) {
    const int largura = ate - de + 1;
    // A gap this wide is a stray number, not lost ones: it is left to the
    // NFC-e manager, as is what passes the run's bound.
    if (largura > restantes) {
      // A gap is voided whole or not at all. With 20 left and gaps of 15, 10 and 4 numbers, the 15
      // are voided and leave 5, the 10 are logged and skipped, and the 4 still fit.
      Gravar_log("VACÂNCIA DE NFCE NÃO INUTILIZADA: " + std::to_string(de) + " A " +
                 std::to_string(ate) + " (" + std::to_string(largura) + " NÚMEROS)");
      continue;
    }
    for (int n = de; n <= ate; ++n) {
      principal_.NFCe_Titulo = "Inutilizando NFCe " + std::to_string(n);
      Dialogs().ProcessMessages();
      Inutilizar_Numero_NFCe(n);
      // Attempts are counted, not successes, so a run of refusals ends within the bound too.
      --restantes;
    }
  }
}

// Voids one number of the series given and shows refusals in dialogs. The row is written only
// after a 102 or a refusal saying that the number is already voided, so a rejected request leaves
// nfce untouched. Mind the case of the names: Numero is the fiscal number, numero the internal key
// for a possible new row.
bool TPosEmissaoNFCe::Inutilizar_NFCe(int Serie, int Numero, const std::string& Justificativa) {
  emissor_.Configurar_NFCe();
  auto& nfce = emissor_.nfce();
  // An optional, so that reset() can close the window before a dialog opens; if something throws
  // earlier, it still closes by itself.
  std::optional<TJanelaAviso> aviso;
  aviso.emplace("Inutilizando numeração de NFC-e...", "Aguarde !!!");
  const auto sistema = LerTabelaUnica(dm_.dbdados, "sistema");
  const platform::TDateTime agora = Agora();
  // Used up even when the voiding fails.
  const auto numero = static_cast<std::int64_t>(TContadores(dm_.dbdados).ProximoMovimento());
  const std::string arquivo = "inut-nfce-" + std::to_string(Numero) + ".xml";
  const auto inserir = [&] {
    // The row of that number and series when there is one, never a
    // duplicate.
    const auto existente = LerLinhaNFCe(
        dm_.dbdados,
        {"select numero from nfce where nfce_numero=:nnf and serie=:serie order by numero",
         {{"nnf", std::int64_t{Numero}}, {"serie", std::int64_t{Serie}}}});
    TParametrosSQL p = {{"nnf", std::int64_t{Numero}},      {"data", TDataSQL{std::floor(agora)}},
                        {"hora", HoraAgora(agora)},         {"arq", arquivo},
                        {"romaneio", Romaneio(principal_)}, {"serie", std::int64_t{Serie}}};
    // Number and series are repeated in the where clause, so a row renumbered since the search is
    // not overwritten.
    if (existente) {
      p.push_back({"n", std::int64_t{existente->Inteiro("numero")}});
      ExecutarEmTransacao(
          dm_.dbdados,
          {"update nfce set nfce_data_emissao=:data,nfce_hora_emissao=:hora,destinatario_codigo=1,"
           "total_vl_prod=0,total_vl_desconto=0,total_vl_arradondamento=0,total_vl_descontos=0,"
           "total_base_icms=0,total_vl_icms=0,total_base_st=0,total_vl_st=0,total_vl_seguro=0,"
           "total_vl_despesas=0,total_base_pis=0,total_vl_pis=0,total_base_cofins=0,"
           "total_vl_cofins=0,nfce_cancelada=false,NFCe_Transmitida=false,"
           "NFCE_Emitida_em_Contingencia=false,NFCE_Numero_Inutilizado=true,"
           "arquivo_XML_Inutilizacao=:arq,numero_romaneio_manifesto=:romaneio "
           "where numero=:n and nfce_numero=:nnf and serie=:serie",
           std::move(p)});
      return;
    }
    // No row was found, so the key taken above is used now. Columns and values are matched by
    // position: a new column needs its value at the same place in the second list.
    p.push_back({"n", numero});
    ExecutarEmTransacao(
        dm_.dbdados,
        {"insert into nfce(numero,nfce_numero,nfce_data_emissao,nfce_hora_emissao,"
         "destinatario_codigo,total_vl_prod,total_vl_desconto,total_vl_arradondamento,"
         "total_vl_descontos,total_base_icms,total_vl_icms,total_base_st,total_vl_st,"
         "total_vl_seguro,total_vl_despesas,total_base_pis,total_vl_pis,total_base_cofins,"
         "total_vl_cofins,nfce_cancelada,NFCe_Transmitida,NFCE_Emitida_em_Contingencia,"
         "NFCE_Numero_Inutilizado,arquivo_XML_Inutilizacao,numero_romaneio_manifesto,serie) "
         "values(:n,:nnf,:data,:hora,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,false,false,false,true,:arq,"
         ":romaneio,:serie)",
         std::move(p)});
  };
  const auto p = platform::DecodeDateTime(agora);
  const TPedidoInutilizacao pedido{.CNPJ = Digitos(sistema.Texto("cnpj")),
                                   .Justificativa = Justificativa,
                                   .Ano = p.year,
                                   .Modelo = 65,
                                   .Serie = Serie,
                                   .NumeroInicial = Numero,
                                   .NumeroFinal = Numero};
  try {
    const TRespostaInutilizacao r = Canal().Inutilizar(nfce, pedido);
    aviso.reset();
    if (r.cStat != 102) {
      Alerta(std::to_string(r.cStat) + " - " + r.xMotivo, 0);
      return false;
    }
    inserir();
    if (!r.XML.empty()) GravarXML(r.XML, arquivo);
    return true;
  } catch (const std::exception& e) {
    aviso.reset();
    const std::string msg = e.what();
    // Already voided at the authority: the last answer's XML is saved when there is one and the
    // row is brought into line, so repeating the request for a number ends as a success.
    if (Contem(msg, "inutilizada na Base") || Contem(msg, "a existe pedido")) {
      const std::string xml = Canal().UltimaInutilizacao(nfce).XML;
      if (!xml.empty()) GravarXML(xml, arquivo);
      inserir();
      return true;
    }
    Bipe();
    const auto linhas = Linhas(msg);
    Alerta2("Problemas na execução da inutilizacao !", "* * *", &linhas, 0);
    return false;
  }
}

// The same request for model 55, recorded in the nfe table. Errors of the request, the insert and
// the file all end in the one handler at the bottom, which shows the text and returns false.
bool TPosEmissaoNFCe::Inutilizar_NFe(int Serie, int Numero, const std::string& Justificativa) {
  // Built once and kept for later calls, but configured on each call, before the request is made.
  if (!nfe_) nfe_ = std::make_unique<fiscal::TBalcNFe>();
  auto& nfe = *nfe_;
  Configurar_NFe(dm_, dmbalc_, nfe);
  std::optional<TJanelaAviso> aviso;
  aviso.emplace("Inutilizando numeração de NFC-e...", "Aguarde !!!");
  const auto sistema = LerTabelaUnica(dm_.dbdados, "sistema");
  const platform::TDateTime agora = Agora();
  const auto p = platform::DecodeDateTime(agora);
  const TPedidoInutilizacao pedido{.CNPJ = Digitos(sistema.Texto("cnpj")),
                                   .Justificativa = Justificativa,
                                   .Ano = p.year,
                                   .Modelo = 55,
                                   .Serie = Serie,
                                   .NumeroInicial = Numero,
                                   .NumeroFinal = Numero};
  try {
    const TRespostaInutilizacao r = Canal().Inutilizar(nfe, pedido);
    aviso.reset();
    if (r.cStat != 102) {
      Alerta(std::to_string(r.cStat) + " - " + r.xMotivo, 0);
      return false;
    }
    const std::string arquivo = "inut-nfe-" + std::to_string(Numero) + ".xml";
    ExecutarEmTransacao(
        dm_.dbdados,
        {"insert into nfe(nNF,dEmi,hEmi,dSaiEnt,hSaiEnt,enviada,cancelada,inutilizada,"
         "Arquivo_XML_Inutilizacao,serie) values(:nnf,:data,:hora,:data,:hora,false,false,true,"
         ":arq,:serie)",
         {{"nnf", std::int64_t{Numero}},
          {"data", TDataSQL{std::floor(agora)}},
          {"hora", HoraAgora(agora)},
          {"arq", arquivo},
          {"serie", std::int64_t{Serie}}}});
    // Under the data folder, as every other file of the shop.
    const fs::path pasta = fs::path(PastaDados(dm_)) / "xml" / "nfe";
    // A folder that cannot be made is not reported here: the stream then fails to open, and the
    // test after the flush throws.
    std::error_code erro;
    fs::create_directories(pasta, erro);
    std::ofstream saida(pasta / arquivo, std::ios::binary | std::ios::trunc);
    saida << r.XML;
    // The text may still sit in the buffer, so a full disk shows only once it is flushed. The
    // handler below catches this exception.
    if (!saida.flush()) throw EInOutError("Não foi possível gravar o arquivo " + arquivo);
    return true;
  } catch (const std::exception& e) {
    aviso.reset();
    const auto linhas = Linhas(e.what());
    Alerta2("Não foi possível executar a inutilização !", "* * *", &linhas, 0);
    return false;
  }
}

}  // namespace app
