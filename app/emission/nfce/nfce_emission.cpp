// The emission of a recorded sale's NFC-e and the NFC-e number counter.
#include <string>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/nfce/nfce_emitter.h"

namespace app {

namespace {

// Hides the notice panel however the emission ends.
struct TOcultaAviso {
  // A reference, so the panel must outlive the guard.
  TAvisoNFCe& aviso;
  ~TOcultaAviso() { aviso.Visivel = false; }
};

}  // namespace

int TEmissorNFCe::Proximo_numero_NFCe(bool reservar) {
  int numero = 0;
  // Without a reservation nothing is written, so repeated calls give the same number until someone
  // reserves it.
  if (!reservar) {
    const auto linha = LerLinhaNFCe(dm_.dbdados, {"select numero_nfce from sistema", {}});
    return linha && !linha->Nulo("numero_nfce") ? linha->Inteiro("numero_nfce") + 1 : 1;
  }
  EmTransacao(dm_.dbdados, [&] {
    TConsulta consulta(dm_.dbdados);
    // A counter never set starts so that the first number is 1 (0 is no
    // valid nNF).
    consulta.Executar({"update sistema set numero_nfce=0 where numero_nfce is null", {}});
    // The increment comes before the read, inside one transaction, so a counter at 41 becomes 42
    // and 42 is the number returned.
    consulta.Executar({"update sistema set numero_nfce=numero_nfce+1", {}});
    const std::string texto = consulta.Texto({"select numero_nfce from sistema", {}});
    numero = texto.empty() ? 0 : std::stoi(texto);
  });
  return numero;
}

int TEmissorNFCe::Emitir_NFCe(int numero_venda, int numero_nfce) {
  TOcultaAviso oculta{pnaviso};
  pnaviso.TamanhoFonte = 0;
  pnaviso.Historico.clear();
  Avisar("PREPARANDO TRANSMISSÂO");
  // Pending notes are handled before this sale takes a number or replaces the component's note.
  if (LerTabelaUnica(dm_.dblocal, "path").Logico("NFCE_Processar_Pendencia_na_Emissao")) {
    Avisar("EXAMINADO PENDENCIAS...");
    Verificar_Pendencias_NFCe();
  }
  // A number given by the caller is used as it is and leaves the counter alone. A reserved one is
  // taken before the build, so a build that throws does not give it back.
  if (numero_nfce == 0) numero_nfce = Proximo_numero_NFCe(true);
  Avisar("Montando NFC-e...");
  Montar_NFCe(numero_venda, 0, numero_nfce);
  Avisar("TRANSMITINDO NFCe " + std::to_string(numero_nfce) + "...");
  TRetorno_NFe_Sefaz retorno;
  Transmitir_NFCe(retorno);
  // Stored before the printing hook runs, so that it can already read the outcome.
  UltimoRetorno = retorno;
  if (retorno.retorno == 0 || retorno.retorno == 1) {
    Avisar("IMPRIMINDO NFCe " + std::to_string(numero_nfce) + "...", 52);
    Imprimir_DANFCe();
  } else {
    Bipe();
    Alerta2("A NFCe não foi transmitida !", kLinhaVazia, retorno.mensagem.get(), 0);
  }
  return retorno.retorno;
}

}  // namespace app
