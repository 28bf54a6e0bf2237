// What the customer screens share: a screen with a title and the captions
// of its controls (for the views), text fields with their typing rules
// (length, case, digits only, keys kept out) and the field order ENTER,
// Down and Up move along.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/core/forms/form.h"

namespace app {

enum class TCaixa { Livre, Maiuscula, Minuscula };

struct TRegraCampo {
  int limite = 0;  // 0: no limit
  TCaixa caixa = TCaixa::Maiuscula;
  bool so_digitos = false;
  std::string tambem = {};      // characters taken besides digits when so_digitos
  bool bloqueia_teclas = true;  // ENTER, ESC and the double quote are not typed
  bool bloqueia_apostrofo = false;
};

class TTelaCadastro : public TFormulario {
 public:
  TTelaCadastro(std::string Classe, std::string Caption, std::string Titulo)
      : TFormulario(std::move(Classe), std::move(Caption)), Titulo(std::move(Titulo)) {}

  const std::string Titulo;
  // The caption shown beside a control, empty when none.
  std::string Legenda(const std::string& Nome) const;
  // The file a grid's column layout is read from and kept in (in the
  // working folder), empty for none.
  virtual std::string ArquivoGrade(const std::string& Grade) const {
    (void)Grade;
    return {};
  }
  // The picture a label control shows (PNG bytes), empty for none.
  virtual std::string Imagem(const std::string& Nome) const {
    (void)Nome;
    return {};
  }

 protected:
  TControle& Campo(const std::string& Nome, const std::string& Legenda, TRegraCampo Regra,
                   bool NaOrdem = true);
  TControle& Botao(const std::string& Nome, const std::string& Caption);
  TControle& Caixa(const std::string& Nome, const std::string& Caption);
  TControle& Rotulo(const std::string& Nome, const std::string& Texto);
  // ENTER or Down to the next field of the order, Up to the previous one.
  void Seguinte(const TControle& De);
  void Anterior(const TControle& De);
  // The usual keys of a field: ENTER and Down move on, Up back, ESC closes.
  void TeclasDeNavegacao(TControle& C);

 private:
  std::map<std::string, std::string> FLegendas;
  std::vector<TControle*> FOrdem;
};

// The character in upper or lower case (ASCII and Latin-1 letters).
TCaractere Maiusculo(TCaractere C);
TCaractere Minusculo(TCaractere C);
// The text in upper case (ASCII and the Latin-1 letters of UTF-8).
std::string TextoMaiusculo(const std::string& Texto);
// Number of characters of a UTF-8 text.
std::size_t Comprimento(const std::string& Texto);

// The vendor's postal-code look-up of the screen's "edtcep" written over
// its address fields ("edtcep" .. "edtuf"); nothing changes when the code
// is not one or the look-up finds no address.
void MostraEnderecoDoCep(TFormulario& Tela);

}  // namespace app
