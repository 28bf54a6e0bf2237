// The record of an NFC-e: its nfce row before each send and after the
// outcome, its items (nfce1) and payments (nfce2), the sale's flags and
// the XML file of the data folder. Each call is one script in one
// transaction; a failing one is reported and logged, and the XML stays.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/core/base/app_errors.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/emission/nfce/nfce_build_values.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/balc_exception.h"

namespace app {

namespace {

// Cleaned for the record and cut to its column's width.
std::string LimpoNaLargura(const std::string& texto, std::size_t largura) {
  // Accents go first because their removal can change the length and resize counts bytes; the
  // width then applies to the text actually stored.
  std::string limpo = RemoveAcentos(texto);
  if (limpo.size() > largura) limpo.resize(largura);
  return limpo;
}

// Only shortens, with no cleaning, for values such as keys, protocols and codes that must keep
// their characters.
std::string Cortado(const std::string& texto, std::size_t largura) {
  return texto.size() > largura ? texto.substr(0, largura) : texto;
}

}  // namespace

std::string TEmissorNFCe::Ler_Texto_Servidor(const std::string& caminho) {
  // Binary mode keeps the line ends byte for byte, which a signed XML depends on. A file that
  // cannot be opened raises, while an empty one gives an empty text.
  std::ifstream arquivo(caminho, std::ios::binary);
  if (!arquivo) throw EInOutError("Não foi possível ler o arquivo " + caminho);
  std::ostringstream texto;
  texto << arquivo.rdbuf();
  return texto.str();
}

// Writes to a neighbouring .tmp file and renames it at the end, so a failed write leaves an
// earlier file of the same name untouched.
void TEmissorNFCe::Gravar_Texto_Servidor(const std::string& texto, const std::string& caminho) {
  std::error_code erro;
  // The error is not tested here because a missing folder makes the write below fail, and that is
  // reported.
  std::filesystem::create_directories(std::filesystem::path(caminho).parent_path(), erro);
  const std::string provisorio = caminho + ".tmp";
  {
    // The inner block closes the stream before the rename, as Windows does not normally rename a
    // file that is still open.
    std::ofstream arquivo(provisorio, std::ios::binary | std::ios::trunc);
    arquivo << texto;
    // The flush brings out a full disk or a failed open now, before the rename could put an
    // incomplete file in place.
    if (!arquivo.flush()) throw EInOutError("Não foi possível gravar o arquivo " + caminho);
  }
  std::filesystem::rename(provisorio, caminho, erro);
  if (erro) throw EInOutError("Não foi possível gravar o arquivo " + caminho);
}

// The note itself says which stage it is in, so the same method serves before and after a send. It
// queues the nfce row, adds items and payments once the outcome is final, writes the XML, and only
// then runs the script. Failures of those last two steps are shown and logged but not raised, so
// the caller goes on.
void TEmissorNFCe::Gravar_NFCe() {
  auto& nf = nfce_->NotasFiscais()[0];
  fiscal::TNFe& nota = nf.NFe();
  const int nNF = nota.Ide.nNF;
  // A protocol number is the proof of authorisation; the status code is not consulted.
  const bool transmitida = !nota.procNFe.nProt.empty();
  const bool contingencia = nota.Ide.tpEmis == fiscal::TBalcTipoEmissao::teOffLine;
  // Names the XML file of a transmitted note, with the document's own key as fallback when the
  // answer brought none.
  const std::string chave = nota.procNFe.chNFe.empty() ? nf.NumID() : nota.procNFe.chNFe;
  // The key column holds the authority's key, or the contingency note's own.
  const std::string chave_registrada = !nota.procNFe.chNFe.empty() ? nota.procNFe.chNFe
                                       : contingencia              ? nf.NumID()
                                                                   : std::string();
  // Built from the number alone, as nfce_42.xml for note 42, so each new attempt overwrites the
  // file of the one before.
  const std::string antes = "nfce_" + std::to_string(nNF) + ".xml";
  const auto& t = nota.Total.ICMSTot;
  const auto cupom = LerLinhaNFCe(
      dm_.dbdados, {"select codigo from cupom where numero=:n", {{"n", std::int64_t{venda_}}}});
  // A sale row that is not found records the recipient as 0.
  const std::int64_t destinatario = cupom ? cupom->Inteiro("codigo") : 0;

  // Date and time come from the note, not the clock, so a later update keeps the moment printed in
  // the XML.
  const auto partes = platform::DecodeDateTime(nota.Ide.dEmi);
  char data[16], hora[16];
  // Zero padding gives the fixed form of an SQL literal, with 9:07:00 written as 09:07:00. The
  // parts are integers, so the text can be joined into the statement without quoting.
  std::snprintf(data, sizeof data, "%04d-%02d-%02d", partes.year, partes.month, partes.day);
  std::snprintf(hora, sizeof hora, "%02d:%02d:%02d", partes.hour, partes.minute, partes.second);

  TScriptTransacao script(dm_.dbdados, dmbalc_.Log(), "NFCe_");
  // Number and series together identify the note. The row inserted before the first send is found
  // again here, so later calls update it instead of adding another.
  const auto existente =
      LerLinhaNFCe(dm_.dbdados, {"select numero from nfce where nfce_numero=:n and serie=:s",
                                 {{"n", std::int64_t{nNF}}, {"s", std::int64_t{nota.Ide.serie}}}});
  std::int64_t numero = 0;
  // The values both statements share; each branch then adds the ones only it names.
  TParametrosSQL totais = {{"dest", destinatario},
                           {"vprod", t.vProd.to_double()},
                           {"vdesc", t.vDesc.to_double()},
                           {"vbc", t.vBC.to_double()},
                           {"vicms", t.vICMS.to_double()},
                           {"vbcst", t.vBCST.to_double()},
                           {"vst", t.vST.to_double()},
                           {"vseg", t.vSeg.to_double()},
                           {"voutro", t.vOutro.to_double()},
                           {"vpis", t.vPIS.to_double()},
                           {"vcofins", t.vCOFINS.to_double()},
                           {"antes", antes},
                           {"transmitida", transmitida},
                           {"contingencia", contingencia},
                           {"venda", std::int64_t{venda_}},
                           {"prot", Cortado(nota.procNFe.nProt, 40)},
                           {"chave", Cortado(chave_registrada, 60)}};
  const std::string momento = "'" + std::string(data) + "','" + hora + "'";
  if (existente && !existente->Nulo("numero")) {
    numero = static_cast<std::int64_t>(existente->Numero("numero"));
    // Stays empty until the note is authorised, and then names the same file that is written
    // below.
    totais.push_back({"enviado", transmitida ? chave + ".xml" : std::string()});
    totais.push_back({"numero", numero});
    script.Adicionar(
        "update nfce set nfce_data_emissao='" + std::string(data) + "',nfce_hora_emissao='" + hora +
            "',destinatario_codigo=:dest,total_vl_prod=:vprod,total_vl_desconto=:vdesc,"
            "total_base_icms=:vbc,total_vl_icms=:vicms,total_base_st=:vbcst,total_vl_st=:vst,"
            "total_vl_seguro=:vseg,total_vl_despesas=:voutro,total_base_pis=:vbc,total_vl_pis=:"
            "vpis,"
            "total_base_cofins=:vbc,total_vl_cofins=:vcofins,arquivo_XML_Antes_de_Enviar=:antes,"
            "arquivo_XML_Enviado=:enviado,NFCe_Transmitida=:transmitida,"
            "NFCE_Emitida_em_Contingencia=:contingencia,NFCE_Numero_da_Venda=:venda,"
            "NFCE_protocolo=:prot,NFCE_Chave=:chave where numero=:numero",
        std::move(totais));
  } else {
    // The row's internal key, drawn from the movement counter and unrelated to nNF; nfce1 and
    // nfce2 are tied to the note through it.
    numero = static_cast<std::int64_t>(TContadores(dm_.dbdados).ProximoMovimento());
    const std::string romaneio = principal_.Numero_de_Romaneio;
    // An empty manifest number is stored as NULL, "12" as 12, and a text that does not start with
    // a number as 0.
    TValorSQL valor_romaneio = TNuloSQL{platform::TFieldType::ftInteger};
    if (!romaneio.empty()) {
      int n = 0;
      try {
        n = std::stoi(romaneio);
      } catch (const std::exception&) {
        n = 0;
      }
      valor_romaneio = std::int64_t{n};
    }
    totais.push_back({"numero", numero});
    totais.push_back({"nnf", std::int64_t{nNF}});
    totais.push_back({"romaneio", valor_romaneio});
    totais.push_back({"serie", std::int64_t{nota.Ide.serie}});
    script.Adicionar(
        "insert into nfce "
        "(numero,nfce_numero,nfce_data_emissao,nfce_hora_emissao,destinatario_codigo,total_vl_prod,"
        "total_vl_desconto,total_vl_arradondamento,total_vl_descontos,total_base_icms,total_vl_"
        "icms,total_base_st,"
        "total_vl_st,total_vl_seguro,total_vl_despesas,total_base_pis,total_vl_pis,total_base_"
        "cofins,"
        "total_vl_cofins,NFCe_Transmitida,NFCE_Emitida_em_Contingencia,NFCE_Numero_da_Venda,NFCE_"
        "protocolo,"
        "NFCE_Chave,arquivo_XML_Antes_de_Enviar,numero_romaneio_manifesto,serie) "
        "values(:numero,:nnf," +
            momento +
            ",:dest,:vprod,:vdesc,0,0,:vbc,:vicms,:vbcst,:vst,:vseg,:voutro,:vbc,:vpis,:vbc,:"
            "vcofins,:transmitida,"
            ":contingencia,:venda,:prot,:chave,:antes,:romaneio,:serie)",
        std::move(totais));
    // Used up by this insert, so the next note does not inherit it. The update branch neither
    // reads nor clears it.
    principal_.Numero_de_Romaneio.clear();
  }

  // A row written before the send has only its header. Items, payments and sale flags wait for an
  // authorisation or a contingency issue, so a rejected attempt leaves none of them.
  const bool completa = transmitida || contingencia;
  if (completa) {
    for (int i = 0; i < nota.Det.Count(); ++i) {
      const auto& d = nota.Det[i];
      const auto& p = d.Prod;
      // The item's product, as the build found it.
      const std::int64_t codigo =
          static_cast<std::size_t>(i) < codigos_.size() ? codigos_[static_cast<std::size_t>(i)] : 0;
      const double vdesc = p.vDesc.to_double();
      // Both this quantity and the unit price are divisors below, and each is tested for zero,
      // with 0.0 recorded instead.
      const double qcom = p.qCom.to_double();
      // The regime is read from the note being recorded, not from the settings; outside it the
      // CSOSN column receives an empty text.
      const bool simples = nota.Emit.CRT == fiscal::TdocCRT::crtSimplesNacional;
      script.Adicionar(
          "insert into nfce1 "
          "(numero,cfop,codigo,ref,descricao,un,barra,cst_csosn,ncm,cst_pis,cst_cofins,qtde,"
          "valor_bruto_unitario,desconto_percentual,desconto_valor,valor_liquido_unitario,aliquota_"
          "icms,"
          "aliquota_pis,aliquota_cofins) "
          "values(:numero,:cfop,:codigo,:ref,:descricao,:un,:barra,:csosn,:ncm,"
          ":cstpis,:cstcofins,:qtde,:bruto,:descp,:descv,:liquido,:icms,:pis,:cofins)",
          {{"numero", numero},
           {"cfop", Cortado(p.CFOP, 4)},
           {"codigo", codigo},
           {"ref", LimpoNaLargura(p.cProd, 20)},
           {"descricao", LimpoNaLargura(p.xProd, 80)},
           {"un", LimpoNaLargura(p.uCom, 2)},
           {"barra", Cortado(p.cEAN, 20)},
           {"csosn", simples ? fiscal::CSOSNIcmsToStr(d.Imposto.ICMS.CSOSN) : std::string()},
           {"ncm", Cortado(p.NCM, 10)},
           {"cstpis", fiscal::CSTPisToStr(d.Imposto.PIS.CST)},
           {"cstcofins", fiscal::CSTCofinsToStr(d.Imposto.COFINS.CST)},
           {"qtde", qcom},
           {"bruto", p.vUnCom},
           {"descp", p.vUnCom == 0 ? 0.0 : vdesc / p.vUnCom * 100},
           {"descv", vdesc},
           {"liquido", qcom == 0 ? 0.0 : p.vProd.to_double() / qcom},
           {"icms", d.Imposto.ICMS.pICMS.to_double()},
           {"pis", d.Imposto.PIS.pPIS.to_double()},
           {"cofins", d.Imposto.COFINS.pCOFINS.to_double()}});
    }
    for (int i = 0; i < nota.pag.Count(); ++i) {
      const auto& pag = nota.pag[i];
      // The stored form is the description of the fiscal means, not the shop's own name for it in
      // cupom2.
      script.Adicionar(
          "insert into nfce2 (numero,forma,valor) values(:numero,:forma,:valor)",
          {{"numero", numero},
           {"forma", LimpoNaLargura(fiscal::FormaPagamentoToDescricao(pag.tPag, pag.xPag), 20)},
           {"valor", pag.vPag.to_double()}});
    }
  }

  // The XML goes first: a failing script never loses the note.
  const std::string arquivo = PastaXML() + "/" + (transmitida ? chave + ".xml" : antes);
  try {
    // The text is taken from the component as it stands, not generated again, so the file matches
    // the signed note.
    Gravar_Texto_Servidor(nf.XMLOriginal(), arquivo);
  } catch (const std::exception& e) {
    // Caught here so that a disk failure does not keep the script below from recording the note.
    Gravar_log("NFCE " + std::to_string(nNF) + ": " + e.what());
    Alerta2("O XML da NFCe " + std::to_string(nNF) + " não foi gravado !", e.what(), nullptr, 0);
  }

  if (completa) {
    // The sale counts as having its NFC-e in contingency too, before the authority has answered.
    // Being in the same script, the flag cannot be saved without the note's rows.
    script.Adicionar("update cupom set tem_nfce=true,nfce_numero=:nnf where numero=:venda",
                     {{"nnf", std::int64_t{nNF}}, {"venda", std::int64_t{venda_}}});
    script.Adicionar("update pdv1 set Emitido_NFCe=true where cupom_numero=:venda",
                     {{"venda", std::int64_t{venda_}}});
  }
  try {
    // Everything queued above runs here, in the order it was added: header, items, payments, then
    // the sale's flags.
    script.Executar();
  } catch (const std::exception& e) {
    // Rolled back and logged by the script; the operator must know.
    Gravar_log("ERRO AO GRAVAR A NFCE " + std::to_string(nNF) + ": " + e.what());
    Alerta2("A NFCe " + std::to_string(nNF) + " não foi gravada no banco de dados !",
            "O XML está em " + arquivo + " (script " + script.NomeScript() + ")", nullptr, 0);
  }

  // Reached even when the file or the script failed, since both errors were handled above.
  // Contingency and unsent notes are not passed on.
  if (transmitida) Enviar_XML_Nuvem(arquivo);
}

}  // namespace app
