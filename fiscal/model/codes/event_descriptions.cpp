// Description tables of the event types.
#include "fiscal/model/codes/event_descriptions.h"

#include <string_view>

namespace fiscal {

namespace {

using E = TBalcTipoEvento;

// A printable description equal to kMesma repeats the short one.
constexpr std::string_view kMesma = "\x01";
// Serves two cases: DescricaoTipoEvento returns it for a type with no row, and a row may store it
// as its own printable text. teAtualizacaoDataPrevisaoEntrega does the latter, so it prints like
// an unlisted type while its event description is still filled.
constexpr std::string_view kNaoDefinido = "Não Definido";

// The views point at string literals, which live as long as the program, so a row owns no text.
// Text from a temporary string must not be stored here.
struct Descricoes {
  E tipo;
  // Reaches descEvento through DescEventoDoTipo, so a change of spelling or accents here changes
  // the event's content and not just its print.
  std::string_view desc_evento;
  // Returned as it stands unless it equals kMesma. Capitals have to be typed in, because nothing
  // converts desc_evento to upper case.
  std::string_view descricao;
};

// Rows may stand in any order, but a type needs a single row: the search stops at the first match,
// so a second one would have no effect. A type left out still compiles and gets the fallbacks of
// the two public functions.
constexpr Descricoes kDescricoes[] = {
    {E::teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
    {E::teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
    {E::teManifDestConfirmacao, "Confirmacao da Operacao", "CONFIRMAÇÃO DA OPERAÇÃO"},
    {E::teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
    {E::teManifDestDesconhecimento, "Desconhecimento da Operacao",
     "DESCONHECIMENTO DA OPERAÇÃO"},
    {E::teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
    {E::teEncerramento, "Encerramento", "ENCERRAMENTO"},
    {E::teEPEC, "EPEC", "EPEC"},
    {E::teEPECNFe, "EPEC", "EPEC"},
    {E::teInclusaoCondutor, "Inclusao Condutor", "INCLUSAO CONDUTOR"},
    {E::teMultiModal, "Registro Multimodal", "REGISTRO MULTIMODAL"},
    {E::teRegistroPassagem, "Registro de Passagem", "REGISTRO DE PASSAGEM"},
    {E::teRegistroPassagemBRId, "Registro de Passagem BRId", "REGISTRO DE PASSAGEM BRId"},
    {E::teRegistroCTe, "CT-e Autorizado para NF-e", kMesma},
    {E::teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado", kMesma},
    {E::teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID", kMesma},
    {E::teCTeCancelado, "CT-e Cancelado", kMesma},
    {E::teMDFeCancelado, "MDF-e Cancelado", kMesma},
    {E::teMDFeCancelado2, "MDF-e Cancelado", kMesma},
    {E::teVistoriaSuframa, "Vistoria SUFRAMA", kMesma},
    {E::tePedProrrog1, "Pedido de Prorrogacao", kMesma},
    {E::tePedProrrog2, "Pedido de Prorrogacao", kMesma},
    {E::teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao", kMesma},
    {E::teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", kMesma},
    {E::teEventoFiscoPP1, "Evento Fisco", kMesma},
    {E::teEventoFiscoPP2, "Evento Fisco", kMesma},
    {E::teEventoFiscoCPP1, "Evento Fisco", kMesma},
    {E::teEventoFiscoCPP2, "Evento Fisco", kMesma},
    {E::teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e"},
    {E::teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", kMesma},
    {E::teCTeAutorizado, "CT-e Autorizado", kMesma},
    {E::teMDFeAutorizado, "MDF-e Autorizado", kMesma},
    {E::teMDFeAutorizado2, "MDF-e Autorizado", kMesma},
    {E::teCancSubst, "Cancelamento por substituicao", kMesma},
    {E::teComprEntrega, "Comprovante de Entrega do CT-e", kMesma},
    {E::teComprEntregaNFe, "Comprovante de Entrega da NF-e", kMesma},
    {E::teCancComprEntregaNFe, "Cancelamento Comprovante de Entrega da NF-e", kMesma},
    {E::teAtorInteressadoNFe, "Ator interessado na NF-e", kMesma},
    {E::teInsucessoEntregaNFe, "Insucesso na Entrega da NF-e", kMesma},
    {E::teCancInsucessoEntregaNFe, "Cancelamento Insucesso na Entrega da NF-e", kMesma},
    {E::teConcFinanceira, "ECONF", kMesma},
    {E::teCancConcFinanceira, "Cancelamento Conciliação Financeira", kMesma},
    {E::teCancGenerico, "Cancelamento de Evento", "Evento de Cancelamento"},
    {E::tePagIntegLibCredPresAdq,
     "Informação de efetivo pagamento integral para liberar crédito presumido do adquirente",
     kMesma},
    {E::teImporALCZFM, "Importação em ALC/ZFM não convertida em isenção", kMesma},
    {E::tePerecPerdaRouboFurtoTranspContratFornec,
     "Perecimento, perda, roubo ou furto durante o transporte contratado pelo fornecedor",
     kMesma},
    {E::teFornecNaoRealizPagAntec, "Fornecimento não realizado com pagamento antecipado",
     kMesma},
    {E::teSolicApropCredPres, "Solicitação de Apropriação de crédito presumido", kMesma},
    {E::teDestItemConsPessoal, "Destinação de item para consumo pessoal", kMesma},
    {E::tePerecPerdaRouboFurtoTranspContratAqu,
     "Perecimento, perda, roubo ou furto durante o transporte contratado pelo adquirente",
     kMesma},
    {E::teAceiteDebitoApuracaoNotaCredito,
     "Aceite de débito na apuração por emissão de nota de crédito", kMesma},
    {E::teImobilizacaoItem, "Imobilização de Item", kMesma},
    {E::teSolicApropCredCombustivel, "Solicitação de Apropriação de Crédito de Combustível",
     kMesma},
    {E::teSolicApropCredBensServicos,
     "Solicitação de Apropriação de Crédito para bens e serviços que dependem de atividade do "
     "adquirente",
     kMesma},
    {E::teManifPedTransfCredIBSSucessao,
     "Manifestação sobre Pedido de Transferência de Crédito de IBS em Operação de Sucessão", ""},
    {E::teManifPedTransfCredCBSSucessao,
     "Manifestação sobre Pedido de Transferência de Crédito de CBS em Operação de Sucessão", ""},
    {E::teAtualizacaoDataPrevisaoEntrega, "Atualização da Data de Previsão de Entrega",
     kNaoDefinido},
};

// Both public functions go through this linear search, so they agree on which types are known. The
// pointer leads into the static table and stays valid for the whole run; callers must test it for
// null.
const Descricoes* Procurar(E tipo) {
  for (const auto& d : kDescricoes) {
    // The loop variable is a reference, so this is the address of the table row; with a copy it
    // would point at a local that is gone after the return.
    if (d.tipo == tipo) return &d;
  }
  return nullptr;
}

}  // namespace

std::string DescEventoDoTipo(TBalcTipoEvento tipo) {
  const Descricoes* d = Procurar(tipo);
  // The view is converted explicitly because std::string has no implicit conversion from it.
  return d ? std::string(d->desc_evento) : std::string();
}

std::string DescricaoTipoEvento(TBalcTipoEvento tipo) {
  const Descricoes* d = Procurar(tipo);
  // An unknown type gets a readable text here, while DescEventoDoTipo answers it with an empty
  // string.
  if (!d) return std::string(kNaoDefinido);
  // Compares by content and picks a view first, so only one string is built. For teCTeCancelado
  // descricao equals kMesma and the result is "CT-e Cancelado"; teCancGenerico has its own text
  // and gives "Evento de Cancelamento".
  return std::string(d->descricao == kMesma ? d->desc_evento : d->descricao);
}

}  // namespace fiscal
