// The send of an NFC-e: generation, signing and validation, the send loop
// with its retries, the offline contingency issue, and the later send of a
// contingency note.
#include <string>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/main_form.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"

namespace app {

namespace {

bool Contem(const std::string& texto, const char* parte) {
  return texto.find(parte) != std::string::npos;
}

void DefinirMensagem(TRetorno_NFe_Sefaz& retorno, const std::string& texto) {
  retorno.mensagem->clear();
  if (!texto.empty()) retorno.mensagem->push_back(texto);
}

}  // namespace

int TEmissorNFCe::GerarAssinarValidar(TRetorno_NFe_Sefaz& retorno) {
  bool assinada = false;
  try {
    auto& notas = nfce_->NotasFiscais();
    notas.GerarNFe();
    notas.Assinar();
    assinada = true;
    notas.Validar();
    return 0;
  } catch (const std::exception& e) {
    DefinirMensagem(retorno, e.what());
    retorno.xMotivo = e.what();
    return assinada ? 3 : 2;
  }
}

void TEmissorNFCe::Transmitir_NFCe(TRetorno_NFe_Sefaz& retorno) {
  retorno = TRetorno_NFe_Sefaz();
  retorno.mensagem = std::make_shared<std::vector<std::string>>();
  if (const int erro = GerarAssinarValidar(retorno); erro != 0) {
    retorno.retorno = erro;
    return;
  }
  bool online = Online();
  const int retentativas = dmbalc_.ConfNF().retentativas;
  fiscal::TNFe& nota = Nota();
  if (online) {
    int falhas = 0;
    bool fim = false;
    std::string ultimo_erro;
    bool ultimo_tempo_esgotado = false;
    while (!fim) {
      Avisar("Salvando NFCe " + std::to_string(nota.Ide.nNF));
      Gravar_NFCe();
      Avisar("Transmitindo NFCe " + std::to_string(nota.Ide.nNF) + " - Tentativa " +
                 std::to_string(falhas + 1),
             38);
      bool enviou = false;
      std::string erro;
      try {
        Canal().Enviar(*nfce_, nota.Ide.cNF);
        enviou = true;
      } catch (const fiscal::EBalcDFeExceptionTimeOut& e) {
        // The component's time-out, whatever its text says.
        erro = e.what();
        ultimo_tempo_esgotado = true;
      } catch (const std::exception& e) {
        erro = e.what();
        ultimo_tempo_esgotado = Canal().TempoEsgotado(*nfce_);
      }
      const int cstat = nota.procNFe.cStat;
      retorno.cStat = cstat;
      retorno.xMotivo = nota.procNFe.xMotivo;
      retorno.nProt.clear();
      if (enviou) {
        DefinirMensagem(retorno, Canal().Mensagem(*nfce_));
        if (cstat == 100 || cstat == 150 || cstat == 124) {
          fim = true;
          retorno.retorno = 0;
          retorno.cStat = 100;
          retorno.nProt = nota.procNFe.nProt;
          Gravar_NFCe();
        } else if (cstat == 110) {
          fim = true;
          retorno.retorno = 5;
        } else if (cstat >= 200 && cstat <= 999) {
          fim = true;
          retorno.retorno = 4;
        } else {
          ++falhas;
          retorno.retorno = 6;
        }
      } else {
        ultimo_erro = erro;
        DefinirMensagem(retorno, erro);
        if (cstat == 110 || (cstat >= 200 && cstat <= 999)) {
          fim = true;
          retorno.retorno = cstat == 110 ? 5 : 4;
        } else {
          ++falhas;
          retorno.retorno = 6;
        }
        if (ultimo_tempo_esgotado || Contem(ultimo_erro, "TimeOut") ||
            (Contem(ultimo_erro, "Erro HTTP") && falhas >= 2)) {
          online = false;
          fim = true;
        }
      }
      if (retentativas < falhas) {
        fim = true;
        if (ultimo_tempo_esgotado || Contem(ultimo_erro, "TimeOut") ||
            Contem(ultimo_erro, "Erro HTTP"))
          online = false;
      }
    }
  }
  if (!online) {
    const TLinhaNFCe confignf = LerTabelaUnica(dm_.dbdados, "confignf");
    if (confignf.Logico("NFCE_Emitir_em_Contingencia")) {
      EmitirEmContingencia(retorno);
    } else {
      retorno.retorno = 6;
      retorno.cStat = kCStatLocal;
      retorno.xMotivo = "Nota não enviada - Sem comunicação";
      retorno.nProt.clear();
      retorno.mensagem->clear();
    }
  }
}

void TEmissorNFCe::EmitirEmContingencia(TRetorno_NFe_Sefaz& retorno) {
  fiscal::TNFe& nota = Nota();
  nota.Ide.tpEmis = fiscal::TBalcTipoEmissao::teOffLine;
  nota.Ide.xJust = "FALHA NA COMUNICACAO COM A SEFAZ";
  nota.Ide.dhCont = Agora();
  // The consumer goes into the additional information.
  auto& dest = nota.Dest;
  nota.InfAdic.infCpl += ";" + dest.CNPJCPF + " " + dest.xNome + ";";
  dest.CNPJCPF.clear();
  dest.xNome.clear();
  dest.IE.clear();
  dest.idEstrangeiro.clear();
  dest.Email.clear();
  dest.EnderDest.xLgr.clear();
  dest.EnderDest.nro.clear();
  dest.EnderDest.xBairro.clear();
  dest.EnderDest.UF.clear();
  dest.EnderDest.fone.clear();
  dest.EnderDest.cMun = 0;
  dest.EnderDest.CEP = 0;
  // A failed send's status is no part of the contingency note.
  nota.procNFe.cStat = 0;
  nota.procNFe.xMotivo.clear();
  nota.procNFe.nProt.clear();
  nota.procNFe.chNFe.clear();
  if (const int erro = GerarAssinarValidar(retorno); erro != 0) {
    retorno.retorno = erro;
    return;
  }
  retorno.retorno = 1;
  retorno.cStat = kCStatLocal;
  retorno.xMotivo = "NFCe emitida em contingência (Transmitir depois)";
  retorno.nProt.clear();
  retorno.mensagem->clear();
  Gravar_NFCe();
}

int TEmissorNFCe::Retransmitir_NFCe() {
  const int limite = dmbalc_.ConfNF().retentativas;
  std::vector<std::string> lista;
  int resultado = 1000;
  bool feito = false;
  fiscal::TNFe& nota = Nota();
  const std::string numero = std::to_string(nota.Ide.nNF);
  for (int tentativa = 1; tentativa <= limite && !feito; ++tentativa) {
    principal_.NFCe_Titulo = "Transmitindo - " + std::to_string(tentativa) + "ª Tentativa...";
    if (principal_.AoAtualizarTela) principal_.AoAtualizarTela();
    try {
      Canal().Enviar(*nfce_, nota.Ide.cNF);
      const int cstat = nota.procNFe.cStat;
      resultado = cstat == 100 || cstat == 150 || cstat == 204 ? 0 : cstat;
      Gravar_log("TRANSMITIDA NFCE NRo." + numero + " " + nota.procNFe.chNFe);
      feito = true;
    } catch (const std::exception& e) {
      Gravar_log("ERRO NA TRANSMISSÃO DA NFCE NRo." + numero + " " +
                 std::to_string(Canal().RetornoCStat(*nfce_)) + " " +
                 Canal().RetornoMotivo(*nfce_));
      const int cstat = nota.procNFe.cStat;
      if (cstat == 0 || cstat == 204) {
        Gravar_log("CONSULTANDO A NFCE NRo." + numero);
        try {
          Canal().Consultar(*nfce_);
          const int c = Canal().ConsultaCStat(*nfce_);
          resultado = c == 100 || c == 150 ? 0 : c;
          Gravar_log("RESPOSTA DA CONSULTA NFCE NRo." + numero + " " + std::to_string(c) + " " +
                     Canal().ConsultaMotivo(*nfce_));
          // An authorised note needs no further send.
          if (resultado == 0) feito = true;
        } catch (const std::exception& consulta) {
          const int c = Canal().ConsultaCStat(*nfce_);
          Gravar_log("RESPOSTA DA CONSULTA NFCE NRo." + numero + " " + std::to_string(c) + " " +
                     Canal().ConsultaMotivo(*nfce_));
          resultado = c;
          if (c >= 1 && c <= 999) feito = true;
          lista = {consulta.what()};
          if (c != 0) lista.push_back(std::to_string(c) + " " + Canal().ConsultaMotivo(*nfce_));
        }
      } else {
        Gravar_log("RESPOSTA DA CONSULTA NFCE NRo." + numero + " " + std::to_string(cstat) + " " +
                   nota.procNFe.xMotivo);
        resultado = cstat;
        if (cstat >= 1 && cstat <= 999) feito = true;
        lista = {e.what(), std::to_string(cstat) + " " + nota.procNFe.xMotivo};
      }
    }
  }
  if (resultado != 0) {
    const int cstat = nota.procNFe.cStat;
    if (cstat == 0 || cstat == 108 || cstat == 109) {
      resultado = 3;
      lista.push_back("Falha na conexão com a SEFAZ.");
      lista.push_back("Examine se este computador tem acesso à internet.");
    } else {
      resultado = 1;
    }
  }
  if (resultado != 0 && nota.procNFe.nProt.empty())
    Alerta2("Problemas com a emissão !", kLinhaVazia, &lista, 0);
  return resultado;
}

bool TEmissorNFCe::Transmitir_Contingencia_NFCe(int numero) {
  if (!Online()) return false;
  Configurar_NFCe();
  const auto linha =
      LerLinhaNFCe(dm_.dbdados, {"select arquivo_XML_Antes_de_Enviar from nfce where numero=:n",
                                 {{"n", std::int64_t{numero}}}});
  if (!linha) return false;
  const std::string arquivo = linha->Texto("arquivo_XML_Antes_de_Enviar");
  try {
    if (!arquivo.empty())
      nfce_->NotasFiscais().LoadFromString(Ler_Texto_Servidor(PastaXML() + "/" + arquivo));
  } catch (const std::exception& e) {
    Gravar_log("NFCE EM CONTINGÊNCIA " + std::to_string(numero) + ": " + e.what());
    return false;
  }
  if (nfce_->NotasFiscais().Count() == 0) return false;
  const std::string titulo = principal_.NFCe_Titulo;
  const bool vermelho = principal_.NFCe_TituloVermelho;
  try {
    principal_.NFCe_Titulo = "TRANSMITINDO CONTINGÊNCIA NFCe...";
    principal_.NFCe_TituloVermelho = true;
    Retransmitir_NFCe();
    principal_.NFCe_Titulo = titulo;
    principal_.NFCe_TituloVermelho = vermelho;
    fiscal::TNFe& nota = Nota();
    const int cstat = nota.procNFe.cStat;
    // A duplicate: the authority's record decides the row.
    if (cstat == 204 || Canal().RetornoCStat(*nfce_) == 204) {
      Consultar_Situacao_NFCe(numero);
      return false;
    }
    const bool autorizada = (cstat == 100 || cstat == 150 || cstat == 103 || cstat == 104) &&
                            !nota.procNFe.nProt.empty();
    if (!autorizada) return false;
    const std::string chave =
        nota.procNFe.chNFe.empty() ? nfce_->NotasFiscais()[0].NumID() : nota.procNFe.chNFe;
    Gravar_Texto_Servidor(nfce_->NotasFiscais()[0].XMLOriginal(),
                          PastaXML() + "/" + chave + ".xml");
    ExecutarEmTransacao(
        dm_.dbdados,
        {"update nfce set NFCe_Transmitida=true,NFCE_protocolo=:prot,arquivo_XML_Enviado=:arq,"
         "NFCE_Chave=:chave where numero=:n",
         {{"prot", nota.procNFe.nProt},
          {"arq", chave + ".xml"},
          {"chave", chave},
          {"n", std::int64_t{numero}}}});
    return true;
  } catch (const std::exception& e) {
    principal_.NFCe_Titulo = titulo;
    principal_.NFCe_TituloVermelho = vermelho;
    Gravar_log("ERRO NA TRANSMISSÃO DA CONTINGÊNCIA " + std::to_string(numero) + ": " + e.what());
    if (Canal().RetornoCStat(*nfce_) == 204) Consultar_Situacao_NFCe(numero);
    return false;
  }
}

}  // namespace app
