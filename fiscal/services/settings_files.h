// File part of the fiscal settings: the folders documents are saved to and
// schemas read from, the services table replacement file, and the rules
// that compose sub-folders (by CNPJ, state registration, model, date,
// literal). The NF-e form adds the document, voiding and event folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/codes/code_tables_events.h"
#include "platform/date_time.h"
#include "platform/ini_file.h"

namespace fiscal {

class TConfiguracoes;

enum class TTagOrdenacaoPath : std::uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

// Display name of a path-order item; empty for opIE.
std::string TagOrdenacaoPathToStr(TTagOrdenacaoPath value);

class TOrdenacaoPathItem {
 public:
  TTagOrdenacaoPath Item = TTagOrdenacaoPath::opNenhum;
};

class TDownloadConf {
 public:
  std::string PathDownload;
  bool SepararPorNome = false;
};

class TArquivosConf {
 public:
  explicit TArquivosConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}
  virtual ~TArquivosConf() = default;
  TArquivosConf(const TArquivosConf&) = delete;
  TArquivosConf& operator=(const TArquivosConf&) = delete;

  virtual void Assign(const TArquivosConf& DeArquivosConf);
  virtual void GravarIni(platform::TBalcIniFile& AIni) const;
  virtual void LerIni(const platform::TBalcIniFile& AIni);

  // Trimmed, with a trailing '/'; when empty (and the tree belongs to a
  // component) the program's folder + "Docs" / "Schemas", kept from then on.
  std::string PathSalvar() const;
  void SetPathSalvar(std::string_view value) { path_salvar_ = value; }
  std::string PathSchemas() const;
  void SetPathSchemas(std::string_view value) { path_schemas_ = value; }
  // The services table replacement file; when empty the program's folder
  // + ResourceName + ".ini".
  std::string IniServicos() const;
  void SetIniServicos(std::string_view value) { ini_servicos_ = value; }

  bool Salvar = true;
  bool AdicionarLiteral = false;
  bool SepararPorCNPJ = false;
  bool SepararPorIE = false;
  bool SepararPorModelo = false;
  bool SepararPorAno = false;
  // Day on implies month on; month off implies day off.
  bool SepararPorMes() const { return separar_por_mes_; }
  void SetSepararPorMes(bool value);
  bool SepararPorDia() const { return separar_por_dia_; }
  void SetSepararPorDia(bool value);

  std::vector<TOrdenacaoPathItem> OrdenacaoPath;
  TDownloadConf DownloadDFe;

  // The folder for a document: APath (or PathSalvar) with the sub-folders
  // OrdenacaoPath asks for, created when missing. OrdenacaoPath is filled
  // from the flags on first use and kept.
  std::string GetPath(std::string_view APath, std::string_view ALiteral, std::string_view CNPJ = {},
                      std::string_view IE = {}, platform::TDateTime Data = 0,
                      std::string_view ModeloDescr = {});
  std::string GetPathDownload(std::string_view xNome = {}, std::string_view CNPJ = {},
                              std::string_view IE = {}, platform::TDateTime Data = 0);
  std::string GetPathDownloadEvento(TBalcTipoEvento tipoEvento, std::string_view xNome = {},
                                    std::string_view CNPJ = {}, std::string_view IE = {},
                                    platform::TDateTime Data = 0);

 protected:
  TConfiguracoes& fpConfiguracoes;

 private:
  mutable std::string path_salvar_;
  mutable std::string path_schemas_;
  mutable std::string ini_servicos_;
  bool separar_por_mes_ = false;
  bool separar_por_dia_ = false;
};

class TArquivosConfNFe : public TArquivosConf {
 public:
  explicit TArquivosConfNFe(TConfiguracoes& AConfiguracoes) : TArquivosConf(AConfiguracoes) {}

  void Assign(const TArquivosConf& DeArquivosConf) override;
  void GravarIni(platform::TBalcIniFile& AIni) const override;
  void LerIni(const platform::TBalcIniFile& AIni) override;

  // Modelo 0 is the component's own model, 55 "NFe", 65 "NFCe".
  std::string GetPathNFe(platform::TDateTime Data = 0, std::string_view CNPJ = {},
                         std::string_view IE = {}, int Modelo = 0);
  std::string GetPathEvento(TBalcTipoEvento tipoEvento, std::string_view CNPJ = {},
                            std::string_view IE = {}, platform::TDateTime Data = 0);
  std::string GetPathInu(std::string_view CNPJ = {}, std::string_view IE = {},
                         std::string_view AModelo = {});

  bool EmissaoPathNFe = false;
  bool SalvarEvento = false;
  bool SalvarApenasNFeProcessadas = false;
  bool NormatizarMunicipios = false;
  std::string PathNFe;
  std::string PathInu;
  std::string PathEvento;
  std::string PathArquivoMunicipios;
};

}  // namespace fiscal
