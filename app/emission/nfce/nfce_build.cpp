// The NFC-e of a recorded sale: identification, emitter, consumer,
// transport and additional information; the items and the payments are
// built in files of their own.
#include <string>

#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/startup/main_form.h"
#include "app/emission/nfce/nfce_build_values.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/balc_exception.h"

namespace app {

namespace {

// The IBGE code of a municipality of the state (names compared without
// accents, in upper case); -1 when absent.
int CodigoMunicipioNFCe(Tdm& dm, const std::string& cidade, const std::string& uf) {
  const std::string procurado = RemoveAcentos(cidade);
  for (const auto& linha :
       LerLinhasNFCe(dm.dbdados, {"select id,cidade from cidades where uf=:uf", {{"uf", uf}}}))
    if (RemoveAcentos(linha.Texto("cidade")) == procurado) {
      const std::string id = ParteNumericaNFCe(linha.Texto("id"));
      return id.empty() ? -1 : std::stoi(id);
    }
  return -1;
}

int InteiroOuZero(const std::string& texto) {
  const std::string digitos = ParteNumericaNFCe(texto);
  if (digitos.empty() || digitos.size() > 9) return 0;
  return std::stoi(digitos);
}

}  // namespace

bool TEmissorNFCe::CondicaoReforma() const {
  const auto partes = platform::DecodeDateTime(Agora());
  return partes.year > 2025 &&
         LerTabelaUnica(dm_.dbdados, "confignf").Logico("aliqfixasreformatrib2026");
}

void TEmissorNFCe::Montar_NFCe(int numero_venda, int tipo, int numero) {
  // 1. The settings and the number.
  const TLinhaNFCe confignf = LerTabelaUnica(dm_.dbdados, "confignf");
  const TLinhaNFCe sistema = LerTabelaUnica(dm_.dbdados, "sistema");
  const TLinhaNFCe path = LerTabelaUnica(dm_.dblocal, "path");
  const auto cupom = LerLinhaNFCe(
      dm_.dbdados, {"select * from cupom where numero=:n", {{"n", std::int64_t{numero_venda}}}});
  if (!cupom)
    throw platform::EBalcException("Venda " + std::to_string(numero_venda) + " não encontrada.");
  venda_ = numero_venda;
  if (numero < 1) numero = sistema.Inteiro("numero_nfce") + 1;

  // 2, 3. A fresh component.
  Configurar_NFCe();
  auto& nfce = *nfce_;
  const bool producao = confignf.Inteiro("operacao") != 0;
  nfce.Configuracoes().WebServices().Ambiente =
      producao ? fiscal::TBalcTipoAmbiente::taProducao : fiscal::TBalcTipoAmbiente::taHomologacao;
  const bool reforma = CondicaoReforma();
  const platform::TDateTime agora = Agora();

  // 4. The document.
  fiscal::TNFe& nota = nfce.NotasFiscais().Add().NFe();
  const std::string aut = ParteNumericaNFCe(sistema.Texto("autXML_CNPJCPF"));
  if (!sistema.Texto("autXML_CNPJCPF").empty()) nota.autXML.New().CNPJCPF = aut;

  // 5. Identification.
  const std::string uf = sistema.Texto("uf");
  const int municipio = CodigoMunicipioNFCe(dm_, sistema.Texto("cidade"), uf);
  auto& ide = nota.Ide;
  ide.cNF = static_cast<int>(cupom->Numero("movimento"));
  ide.nNF = numero;
  ide.natOp = "VENDA";
  ide.indPag = fiscal::TdocIndicadorPagamento::ipVista;
  ide.modelo = 65;
  ide.serie = 1;
  if (!confignf.Texto("NFCE_Serie").empty()) ide.serie = confignf.Inteiro("NFCE_Serie");
  ide.dEmi = agora;
  ide.tpNF = fiscal::TTipoNFe::tnSaida;
  ide.finNFe = fiscal::TdocFinalidadeNFe::fnNormal;
  ide.cUF = fiscal::UFtoCUF(uf);
  ide.cMunFG = municipio;
  ide.verProc = "NFCe41-B";
  if (reforma) {
    ide.cMunFGIBS = municipio;
    ide.tpNFDebito = fiscal::TtpNFDebito::tdNenhum;
    ide.tpNFCredito = fiscal::TtpNFCredito::tcNenhum;
  }
  ide.tpEmis = tipo == 1 ? fiscal::TBalcTipoEmissao::teOffLine : fiscal::TBalcTipoEmissao::teNormal;
  ide.cDV = 0;
  ide.tpImp = fiscal::TBalcTipoImpressao::tiNFCe;
  ide.indFinal = fiscal::TdocConsumidorFinal::cfConsumidorFinal;
  ide.indPres = cupom->Inteiro("tipo_de_venda") == 3
                    ? fiscal::TdocPresencaComprador::pcEntregaDomicilio
                    : fiscal::TdocPresencaComprador::pcPresencial;
  if (!producao || agora >= platform::EncodeDate(2021, 9, 1))
    ide.indIntermed = fiscal::TindIntermed::iiOperacaoSemIntermediador;
  nota.infNFe.Versao = 4.00;

  // 6. The emitter.
  auto& emit = nota.Emit;
  emit.CNPJCPF = ParteNumericaNFCe(sistema.Texto("cnpj"));
  emit.IE = ParteNumericaNFCe(sistema.Texto("ie"));
  emit.xNome = sistema.Texto("razao");
  emit.xFant = sistema.Texto("fantasia");
  emit.EnderEmit.fone = sistema.Texto("telefone");
  emit.EnderEmit.CEP = InteiroOuZero(sistema.Texto("cep"));
  emit.EnderEmit.xLgr = sistema.Texto("endereco");
  emit.EnderEmit.nro = sistema.Texto("nro");
  emit.EnderEmit.xCpl = sistema.Texto("complemento");
  emit.EnderEmit.xBairro = sistema.Texto("bairro");
  emit.EnderEmit.cMun = municipio;
  emit.EnderEmit.xMun = sistema.Texto("cidade");
  emit.EnderEmit.UF = uf;
  emit.EnderEmit.cPais = 1058;
  emit.EnderEmit.xPais = "BRASIL";
  emit.CRT = confignf.Inteiro("modalidade") != 0 ? fiscal::TdocCRT::crtRegimeNormal
                                                 : fiscal::TdocCRT::crtSimplesNacional;

  // 7. The consumer, when the sale's customer is registered.
  ConsumidorConfirmado.clear();
  const auto cliente = LerLinhaNFCe(dm_.dbdados, {"select * from cliente where codigo=:c",
                                                  {{"c", std::int64_t{cupom->Inteiro("codigo")}}}});
  if (cliente && !cupom->Nulo("codigo")) {
    auto& dest = nota.Dest;
    dest.indIEDest = fiscal::TindIEDest::inNaoContribuinte;
    auto& venda = principal_.Venda_cliente;
    venda.codigo = cliente->Inteiro("codigo");
    venda.cnpj = cliente->Texto("cnpj");
    venda.nome = cliente->Texto("nome");
    venda.email_nfe = cliente->Texto("email_nfe");
    venda.endereco = cliente->Texto("endereco");
    venda.numero = cliente->Texto("numero");
    venda.complemento = cliente->Texto("complemento");
    venda.bairro = cliente->Texto("bairro");
    venda.cidade = cliente->Texto("cidade");
    venda.uf = cliente->Texto("uf");
    venda.cep = cliente->Texto("cep");
    venda.fone = cliente->Texto("fone");
    if (opcoes_.IdentificarConsumidor) opcoes_.IdentificarConsumidor(venda.cnpj);
    ConsumidorConfirmado = venda.cnpj;
    const std::string documento = ParteNumericaNFCe(venda.cnpj);
    if (documento.size() == 11 || documento.size() == 14) dest.CNPJCPF = documento;
    dest.Email = venda.email_nfe;
    if (!venda.nome.empty()) dest.xNome = venda.nome;
    if (!venda.cep.empty()) dest.EnderDest.CEP = InteiroOuZero(venda.cep);
    dest.EnderDest.xLgr = venda.endereco;
    dest.EnderDest.nro = venda.numero;
    dest.EnderDest.xCpl = venda.complemento;
    dest.EnderDest.xBairro = venda.bairro;
    if (!venda.cidade.empty())
      dest.EnderDest.cMun = CodigoMunicipioNFCe(dm_, venda.cidade, venda.uf);
    dest.EnderDest.xMun = venda.cidade;
    dest.EnderDest.UF = venda.uf;
    dest.EnderDest.fone = ParteNumericaNFCe(venda.fone);
    dest.EnderDest.cPais = 1058;
    dest.EnderDest.xPais = "BRASIL";
  }

  // 8, 9. Items and payments.
  MontarItens(confignf, sistema, path);
  MontarPagamentos(path);

  // 10. Totals start at zero; Totalizar_NFCe fills them.
  nota.Total.ICMSTot = fiscal::TICMSTot();
  nota.Total.ISSQNtot = fiscal::TISSQNtot();

  // 11. Transport: a delivery is carried by the shop itself.
  nota.Transp.modFrete = fiscal::TdocModalidadeFrete::mfSemFrete;
  if (ide.indPres != fiscal::TdocPresencaComprador::pcPresencial) {
    nota.Transp.modFrete = fiscal::TdocModalidadeFrete::mfProprioDestinatario;
    auto& t = nota.Transp.Transporta;
    t.CNPJCPF = sistema.Texto("cnpj");
    t.xNome = sistema.Texto("razao");
    t.IE = sistema.Texto("ie");
    t.xEnder = sistema.Texto("endereco");
    t.xMun = sistema.Texto("cidade");
    t.UF = uf;
  }

  // 12. Additional information.
  const auto obs_venda = LerLinhaNFCe(
      dm_.dbdados, {"select * from cupom6 where numero=:n", {{"n", std::int64_t{numero_venda}}}});
  std::string cpl = "Operador : " + std::to_string(principal_.login.Usuario_principal_codigo) +
                    " " + principal_.login.Usuario_principal_Nome + " \r\n";
  if (cupom->Inteiro("codigo_func") > 0) {
    const auto func =
        LerLinhaNFCe(dm_.dbdados, {"select nome from usuarios where codigo=:c",
                                   {{"c", std::int64_t{cupom->Inteiro("codigo_func")}}}});
    cpl += "Vendedor..:" + std::to_string(cupom->Inteiro("codigo_func")) + " " +
           (func ? func->Texto("nome") : "") + " \r\n";
  }
  for (const char* obs : {"obs1", "obs2", "obs3", "obs4"})
    if (!confignf.Texto(obs).empty()) cpl += confignf.Texto(obs) + " \r\n";
  if (obs_venda) {
    for (const char* obs : {"obs1_venda", "obs2_venda", "obs3_venda"})
      if (!obs_venda->Texto(obs).empty()) cpl += obs_venda->Texto(obs) + " \r\n";
    if (!obs_venda->Texto("obs4_venda").empty()) cpl += obs_venda->Texto("obs4_venda") + " ";
  }
  nota.InfAdic.infCpl = cpl;

  // 13. The PIX identifiers.
  for (const auto& id : pix_ids_) {
    auto& tpix = nota.InfAdic.obsCont.New();
    tpix.xCampo = "tPix";
    tpix.xTexto = "0";
    auto& idpix = nota.InfAdic.obsCont.New();
    idpix.xCampo = "idPix";
    idpix.xTexto = id;
  }
  if (pix_nao_integrado_) {
    auto& tpix = nota.InfAdic.obsCont.New();
    tpix.xCampo = "tPix";
    tpix.xTexto = "1";
  }

  // 14. The totals and the change.
  Totalizar_NFCe();
  valor_troco = nota.pag.vTroco.to_double();
}

void TEmissorNFCe::Totalizar_NFCe() {
  fiscal::TNFe& nota = Nota();
  const bool reforma = CondicaoReforma();
  double desc = 0, icms = 0, bc = 0, pis = 0, cofins = 0, prod = 0, outro = 0, frete = 0, trib = 0,
         fcp = 0;
  double ibs = 0, is = 0, bc_ibscbs = 0, dif_uf = 0, dev_uf = 0, v_uf = 0, dif_mun = 0, dev_mun = 0,
         v_mun = 0, dif_cbs = 0, dev_cbs = 0, v_cbs = 0;
  for (int i = 0; i < nota.Det.Count(); ++i) {
    const auto& d = nota.Det[i];
    desc += RoundNFCe(d.Prod.vDesc.to_double(), 3);
    icms += RoundNFCe(d.Imposto.ICMS.vICMS.to_double(), 2);
    bc += RoundNFCe(d.Imposto.ICMS.vBC.to_double(), 2);
    pis += RoundNFCe(d.Imposto.PIS.vPIS.to_double(), 2);
    cofins += RoundNFCe(d.Imposto.COFINS.vCOFINS.to_double(), 2);
    prod += RoundNFCe(d.Prod.vProd.to_double(), 2);
    outro += RoundNFCe(d.Prod.vOutro.to_double(), 3);
    frete += RoundNFCe(d.Prod.vFrete.to_double(), 3);
    trib += RoundNFCe(d.Imposto.vTotTrib.to_double(), 2);
    fcp += RoundNFCe(d.Imposto.ICMS.vFCP.to_double(), 2);
    if (reforma) {
      const auto& g = d.Imposto.IBSCBS.gIBSCBS;
      ibs += RoundNFCe(g.gIBSUF.vIBSUF + g.gIBSMun.vIBSMun, 3);
      is += RoundNFCe(d.Imposto.ISel.vIS, 3);
      bc_ibscbs += RoundNFCe(g.vBC, 2);
      dif_uf += RoundNFCe(g.gIBSUF.gDif.vDif, 3);
      dev_uf += RoundNFCe(g.gIBSUF.gDevTrib.vDevTrib, 3);
      v_uf += RoundNFCe(g.gIBSUF.vIBSUF, 2);
      dif_mun += RoundNFCe(g.gIBSMun.gDif.vDif, 3);
      dev_mun += RoundNFCe(g.gIBSMun.gDevTrib.vDevTrib, 3);
      v_mun += RoundNFCe(g.gIBSMun.vIBSMun, 3);
      dif_cbs += RoundNFCe(g.gCBS.gDif.vDif, 3);
      dev_cbs += RoundNFCe(g.gCBS.gDevTrib.vDevTrib, 3);
      v_cbs += RoundNFCe(g.gCBS.vCBS, 2);
    }
  }
  auto& t = nota.Total.ICMSTot;
  t.vBC = MoedaNFCe(bc);
  t.vICMS = MoedaNFCe(icms);
  t.vPIS = MoedaNFCe(pis);
  t.vCOFINS = MoedaNFCe(cofins);
  t.vDesc = MoedaNFCe(desc);
  t.vFCP = MoedaNFCe(fcp);
  t.vProd = MoedaNFCe(prod);
  t.vFrete = MoedaNFCe(frete);
  t.vOutro = MoedaNFCe(outro);
  t.vTotTrib = MoedaNFCe(trib);
  t.vBCST = MoedaNFCe(0);
  t.vST = MoedaNFCe(0);
  t.vIPI = MoedaNFCe(0);
  t.vNF = t.vProd - t.vDesc + t.vOutro + t.vFrete;
  if (reforma) {
    auto& r = nota.Total;
    r.ISTot.vIS = is;
    r.IBSCBSTot.vBCIBSCBS = bc_ibscbs;
    r.IBSCBSTot.gIBS.vIBS = ibs;
    r.IBSCBSTot.gIBS.gIBSUFTot.vDif = dif_uf;
    r.IBSCBSTot.gIBS.gIBSUFTot.vDevTrib = dev_uf;
    r.IBSCBSTot.gIBS.gIBSUFTot.vIBSUF = v_uf;
    r.IBSCBSTot.gIBS.gIBSMunTot.vDif = dif_mun;
    r.IBSCBSTot.gIBS.gIBSMunTot.vDevTrib = dev_mun;
    r.IBSCBSTot.gIBS.gIBSMunTot.vIBSMun = v_mun;
    r.IBSCBSTot.gCBS.vDif = dif_cbs;
    r.IBSCBSTot.gCBS.vDevTrib = dev_cbs;
    r.IBSCBSTot.gCBS.vCBS = v_cbs;
    r.IBSCBSTot.gMono = fiscal::TgMono();
    r.vNFTot = t.vNF.to_double() + v_uf + v_mun + v_cbs + is;
  }
  // The change, or the first payment raised to the note's total.
  platform::Currency soma;
  for (int i = 0; i < nota.pag.Count(); ++i) soma += nota.pag[i].vPag;
  nota.pag.vTroco = MoedaNFCe(0);
  if (soma > t.vNF)
    nota.pag.vTroco = soma - t.vNF;
  else if (soma < t.vNF && nota.pag.Count() > 0)
    nota.pag[0].vPag += t.vNF - soma;
}

}  // namespace app
