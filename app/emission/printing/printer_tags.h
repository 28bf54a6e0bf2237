// The formatting marks of receipt lines and the widths that go with them.
// A printout's lines carry the POS-printer component's tags ("<n>",
// "</corte_total>" ...) for every receipt-printer model but 7 ("Custom
// Pos"), and for model 7 the raw escape sequences of the workstation's
// custom escape set (table `iescpos`, chosen by its code).
//
// `custom` is an `iescpos.codigo` as text and `modelo` a model number as
// text: an empty custom code means `path.nfce_impressora_padrao`, an empty
// model `path.NFCE_modelo_impressora_ESC_POS`. For model 7 with a code that
// has no row the marks are empty and the widths 40, 20 and 8.
#pragma once

#include <string>
#include <string_view>

namespace app {

std::string Tag_Inicializar(const std::string& custom = {}, const std::string& modelo = {});
std::string Tag_Gaveta(const std::string& custom = {}, const std::string& modelo = {});
std::string Tag_Guilhotina(const std::string& custom = {}, const std::string& modelo = {});
std::string Tag_Ativa_Negrito(const std::string& custom = {}, const std::string& modelo = {});
std::string Tag_Desativa_Negrito(const std::string& custom = {}, const std::string& modelo = {});
std::string Tag_Ativa_Comprimido(const std::string& custom = {}, const std::string& modelo = {});
std::string Tag_Desativa_Comprimido(const std::string& custom = {}, const std::string& modelo = {});
std::string Tag_Ativa_Expandido(const std::string& custom = {}, const std::string& modelo = {});
std::string Tag_Desativa_Expandido(const std::string& custom = {}, const std::string& modelo = {});
// An EAN-13 of the first 12 characters of the code (the printer adds the
// check digit); for model 7 the set's barcode escape and the whole code.
std::string Tag_Codigo_Barras(const std::string& codigo, const std::string& custom = {},
                              const std::string& modelo = {});
std::string Tag_Beep();

// Columns of the normal font: the component's for the tag models (as the
// last Configurar_Impressora_Cupom left it), the set's `largura` for model
// 7 (0 when empty).
int Largura_Impressora(const std::string& custom = {}, const std::string& modelo = {});
// Columns of the expanded font: half of `largura` for model 7; an empty
// `largura` raises EConvertError.
int Largura_Expandido(const std::string& custom = {}, const std::string& modelo = {});
// Lines fed after a ticket: `avanco` for model 7; empty raises
// EConvertError.
int Linhas_Avanco(const std::string& custom = {}, const std::string& modelo = {});

// An escape text ("#27#64") to the characters of its decimal codes: digits
// gather a number, "#" ends it, every other character is skipped, a number
// left at the end counts too. Codes 0 to 127 are those bytes; higher codes
// are the characters of those code points (the component converts them to
// its code page); a number that is no character gives code 0.
std::string Decodificar_Escape(std::string_view escape);

// The label command language's letter of a barcode type of the label
// settings: "0" (EAN-13) "F", "4" (Code 128) "E", "5" (Code 39) "A", any
// other value empty.
std::string Letra_Tipo_Barras(const std::string& tipo);

}  // namespace app
