// The help notes are kept in a rich-text file ("ajuda.rtf"): the text of
// such a file, paragraphs as line breaks, and a file written back from a
// text. Formatting is not kept; accented letters are (as \'hh in the
// Windows code page or as \uN).
#pragma once

#include <string>
#include <string_view>

namespace app {

// The UTF-8 text of a rich-text document: control words and the groups
// that hold no text (font, colour and style tables, document information,
// pictures, "\*" destinations) are dropped; \par and \line become "\n",
// \tab a tab. A text that does not start with "{\rtf" is taken as plain.
std::string TextoDeRTF(std::string_view rtf);

// A rich-text document holding the UTF-8 text, each line a paragraph.
std::string RTFDeTexto(std::string_view texto);

}  // namespace app
