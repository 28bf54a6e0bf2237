// The correction letter's conditions of use.
#include "fiscal/model/document/event_detail.h"

namespace fiscal {

// Adjacent literals join into one text, so the space before a closing quote is needed to keep the
// words apart.
const std::string_view kCondicoesUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 "
    "de dezembro de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de "
    "documento fiscal, desde que o erro nao esteja relacionado com: I - as variaveis que "
    "determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de preco, "
    "quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

void TDetEvento::SetxCondUso(std::string_view value) {
  // The default is stored only by a call with an empty value; a detail on which this was not
  // called keeps xCondUso_ empty.
  xCondUso_ = value.empty() ? kCondicoesUsoCCe : value;
}

}  // namespace fiscal
