// TGerador: the text-based XML writer of the older message classes. It
// appends start tags, end tags and typed fields to one output text, checks
// every field against its type, size and occurrence, and collects the
// problems as alert lines instead of failing. An optional TXT rendition is
// filled alongside when a caller gives it a layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/xmlkit/tag_writer_options.h"
#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_values.h"

namespace fiscal {

enum class TFormatoGravacao { fgXML, fgTXT };

class TGerador {
 public:
  TGerador() = default;
  TGerador(const TGerador&) = delete;
  TGerador& operator=(const TGerador&) = delete;
  ~TGerador() = default;

  // The XML written so far.
  std::string ArquivoFormatoXML;
  // The TXT rendition (only with a layout).
  std::string ArquivoFormatoTXT;
  // The current group's identifier, upper case.
  std::string IDNivel;
  std::vector<std::string> ListaDeAlertas;
  // Layout of the TXT rendition, one line per record; empty unless a
  // caller fills it.
  std::vector<std::string> LayoutArquivoTXT;
  TGeradorOpcoes Opcoes;
  // Namespace prefix put before every tag.
  std::string Prefixo;
  // Tag names, each followed by "|", the list beginning with one
  // ("|det|"): tags kept out of the alert chain, and tags written one
  // level to the left without moving the indentation. An entry matches
  // every tag that begins with it.
  std::string IgnorarTagNivel;
  std::string IgnorarTagIdentacao;

  // Appends the text unchanged.
  void wTexto(std::string_view Texto);

  // Adds one line built from Opcoes.FormatoAlerta when Alerta is not blank.
  void wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
               std::string_view Alerta);

  // A start tag, or an end tag when TAG begins with "/". TAG may carry
  // attributes after the name ("nfeProc versao=\"4.00\"").
  void wGrupo(std::string_view TAG, std::string_view ID = {}, bool Identar = true);

  // One field. ocorrencias: 1 mandatory, 0 optional, negative nothing at
  // all. min and max are sizes in characters. Atributo is written as
  // given after the tag name ("versao=\"1.00\"").
  void wCampo(TBalcTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min, int max,
              int ocorrencias, const TBalcXmlValue& valor, std::string_view Descricao = {},
              bool ParseTextoXML = true, std::string_view Atributo = {});

  // CPF for 1 to 11 digits, CNPJ otherwise; zero-filled when asked.
  void wCampoCNPJCPF(std::string_view ID1, std::string_view ID2, std::string_view CNPJCPF,
                     bool obrigatorio = true, bool PreencheZeros = true);
  // Exactly 14 (11) digits in Brazil (cPais 1058); an empty element abroad.
  void wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais, bool obrigatorio);
  void wCampoCPF(std::string_view ID, std::string_view CPF, int cPais, bool obrigatorio);

  // Writes the XML or the TXT rendition followed by a line break; raises
  // platform::EBalcException when the file cannot be written.
  bool SalvarArquivo(std::string_view CaminhoArquivo,
                     TFormatoGravacao FormatoGravacao = TFormatoGravacao::fgXML);

  // TXT rendition; every routine does nothing without a layout.
  void gtNivel(std::string_view ID);
  void gtCampo(std::string_view Tag, std::string_view Conteudo);
  void gtAjustarRegistros(std::string_view ID);

 private:
  // Appends a tag or field, on its own indented line with IdentarXML.
  void Escrever(std::string_view linha, int nivel);

  // The start tags of the open groups, outermost first, for alert lines.
  std::string TagNivel;
};

}  // namespace fiscal
