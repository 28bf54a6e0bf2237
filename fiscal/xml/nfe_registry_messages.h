// The taxpayer registry query messages: TConsCad writes ConsCad, and
// TRetConsCad reads retConsCad with its registered records.
#pragma once

#include <string>

#include "platform/balc_object_list.h"
#include "platform/date_time.h"

namespace fiscal {

class TConsCad {
 public:
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  std::string Versao;

  // One identifier: IE, else CNPJ, else CPF (written even when empty).
  // Values are escaped; one XML cannot carry raises EBalcDFeException.
  std::string GerarXML() const;
};

// One registered record.
class TInfCadCollectionItem {
 public:
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  std::string UF;
  int cSit = 0;
  int indCredNFe = 0;
  int indCredCTe = 0;
  std::string xNome;
  std::string xFant;
  std::string xRegApur;
  int CNAE = 0;
  platform::TDateTime dIniAtiv = 0;
  platform::TDateTime dUltSit = 0;
  platform::TDateTime dBaixa = 0;
  std::string IEUnica;
  std::string IEAtual;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string CEP;
};

class TInfCadCollection : public platform::TBalcObjectList<TInfCadCollectionItem> {};

class TRetConsCad {
 public:
  std::string versao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  std::string UF;
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  platform::TDateTime dhCons = 0;
  int cUF = 0;
  TInfCadCollection InfCad;
  // The text to read.
  std::string XmlRetorno;

  // False for an empty text or a failure (what was read stays).
  bool LerXML();
};

}  // namespace fiscal
