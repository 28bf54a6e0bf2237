// The value kinds of the NF-e INI text and the helpers the group writers
// and readers share: numbered section names, a section writer and a
// section reader that applies the reading conventions (aliases, defaults,
// presence) and names section and key in every failure. Internal to the
// INI writer and reader.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "fiscal/formats/ini/ini_text.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "platform/balc_exception.h"
#include "platform/currency.h"
#include "platform/date_time.h"

namespace fiscal::ini_nfe {

// --- value texts (fixed settings: decimal comma, dd/mm/yyyy, hh:nn:ss) ---

std::string TextoDecimal(double value);
std::string TextoFixo(platform::Currency value);
// A zero date is the origin of the model's dates, 30/12/1899.
std::string TextoData(platform::TDateTime value);
// The time is left out at midnight.
std::string TextoDataHora(platform::TDateTime value);
// Date and time always.
std::string TextoCarimbo(platform::TDateTime value);

// "0" or "" is no date; a trailing Z or offset is dropped; ".", "-" and
// "/" separate the date, ":" the time, a blank or "T" the two; the year
// may come first. Nothing when the text is no date.
bool LerDataTexto(std::string_view texto, platform::TDateTime& valor);

// A numbered section name: the stem and each occurrence number padded
// with zeros to its width. A number the width cannot hold raises: the
// format cannot carry that many occurrences.
std::string Secao(std::string_view stem, std::initializer_list<std::pair<int, int>> numeros);

// --- writing one section ---

class TGravadorIni {
 public:
  TGravadorIni(TIniTexto& ini, std::string secao) : ini_(ini), secao_(std::move(secao)) {}

  void Texto(std::string_view chave, std::string_view valor) { ini_.Gravar(secao_, chave, valor); }
  void Inteiro(std::string_view chave, long long valor) { Texto(chave, std::to_string(valor)); }
  void Decimal(std::string_view chave, double valor) { Texto(chave, TextoDecimal(valor)); }
  void Fixo(std::string_view chave, platform::Currency valor) { Texto(chave, TextoFixo(valor)); }
  void Data(std::string_view chave, platform::TDateTime valor) { Texto(chave, TextoData(valor)); }
  void DataHora(std::string_view chave, platform::TDateTime valor) {
    Texto(chave, TextoDataHora(valor));
  }
  void Carimbo(std::string_view chave, platform::TDateTime valor) {
    Texto(chave, TextoCarimbo(valor));
  }

 private:
  TIniTexto& ini_;
  std::string secao_;
};

// --- reading one section ---

// A list of key names: the key first, then its aliases; the first one the
// section holds gives the value.
using Chaves = std::initializer_list<std::string_view>;

class TLeitorIni {
 public:
  TLeitorIni(const TIniTexto& ini, std::string secao) : ini_(ini), secao_(std::move(secao)) {}

  const std::string& Nome() const { return secao_; }
  bool Existe() const { return ini_.ExisteSecao(secao_); }
  // Read with "FIM" as default, neither "FIM" nor empty.
  bool Presente(Chaves chaves) const;

  std::string Texto(Chaves chaves, std::string_view padrao = {}) const;
  // Decimal or "0x" hexadecimal; malformed gives the default, a number
  // too large for the field raises.
  int Inteiro(Chaves chaves, int padrao = 0) const;
  // Missing, empty or malformed raises.
  int InteiroEstrito(Chaves chaves) const;
  double Decimal(Chaves chaves, double padrao = 0) const;
  // Rounded to four places, halves to even; too large raises.
  platform::Currency Fixo(Chaves chaves, platform::Currency padrao = {}) const;
  platform::Currency Fixo(Chaves chaves, double padrao) const;
  // A text that is no date raises.
  platform::TDateTime Data(Chaves chaves, std::string_view padrao = "0") const;

  template <typename E>
  E Codigo(Chaves chaves, E (*converter)(bool&, std::string_view),
           std::string_view padrao = {}) const {
    bool ok = false;
    return converter(ok, Texto(chaves, padrao));
  }
  template <typename E>
  E Estrito(Chaves chaves, E (*converter)(std::string_view), std::string_view padrao = {}) const {
    const std::string texto = Texto(chaves, padrao);
    try {
      return converter(texto);
    } catch (const platform::EBalcException& e) {
      throw EBalcDFeException(std::string(e.what()) + " (seção [" + secao_ + "], chave " +
                              std::string(*chaves.begin()) + ")");
    }
  }

  [[noreturn]] void Erro(std::string_view chave, const std::string& mensagem) const;

 private:
  // The name of the first key the section holds, or the first name.
  std::string_view Achada(Chaves chaves) const;

  const TIniTexto& ini_;
  std::string secao_;
};

}  // namespace fiscal::ini_nfe
