/*
 * Works out the folders in which documents are saved, creating them as it goes, and keeps the
 * related settings. The public path methods choose a base folder and a literal, then call GetPath,
 * which appends one sub-folder per entry of OrdenacaoPath. That list is built from the flags the
 * first time it is needed, so flags should be set before the first path is requested. The NF-e
 * class adds its own base folders and extends Assign, GravarIni and LerIni after calling the base
 * versions.
 */
#include "fiscal/services/settings_files.h"

#include <cstdio>
#include <filesystem>

#include "fiscal/services/balc_dfe.h"
#include "fiscal/services/settings_tree.h"
#include "platform/program_folder.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Joins with a slash between the parts and none added at the end: "/a" and "b" give "/a/b". An
// empty sub just leaves the folder with its trailing slash.
std::string Juntar(const std::string& pasta, std::string_view sub) {
  return platform::IncluirBarraFinal(pasta) + std::string(sub);
}

// Pads to two digits, so 3 becomes "03" and month and day folders sort in calendar order.
std::string DoisDigitos(int valor) {
  char texto[8];
  std::snprintf(texto, sizeof texto, "%02d", valor);
  return texto;
}

// Uses the error-code form of create_directories, so a file system failure is not thrown; callers
// still return the folder name.
void CriarPasta(const std::string& pasta) {
  std::error_code erro;
  if (!pasta.empty()) std::filesystem::create_directories(pasta, erro);
}

// Trailing slashes are dropped first, so "/docs/NFe/" ends with "NFe". The comparison is on text
// and is case-sensitive.
bool TerminaCom(std::string pasta, std::string_view final) {
  while (!pasta.empty() && pasta.back() == '/') pasta.pop_back();
  return pasta.ends_with(final);
}

}  // namespace

std::string TagOrdenacaoPathToStr(TTagOrdenacaoPath value) {
  switch (value) {
    case TTagOrdenacaoPath::opNenhum: return "(nenhum)";
    case TTagOrdenacaoPath::opCNPJ: return "CNPJ";
    case TTagOrdenacaoPath::opModelo: return "Modelo";
    case TTagOrdenacaoPath::opData: return "Data";
    case TTagOrdenacaoPath::opLiteral: return "Literal";
    case TTagOrdenacaoPath::opIE: break;
  }
  return {};
}

// Although const, it writes the default and the normalised text back into the mutable field, so
// calling it changes what is stored.
std::string TArquivosConf::PathSalvar() const {
  if (path_salvar_.empty() && fpConfiguracoes.Owner() != nullptr)
    path_salvar_ = Juntar(platform::PastaDoPrograma(), "Docs");
  path_salvar_ = platform::IncluirBarraFinal(platform::Aparar(path_salvar_));
  return path_salvar_;
}

std::string TArquivosConf::PathSchemas() const {
  if (path_schemas_.empty() && fpConfiguracoes.Owner() != nullptr)
    path_schemas_ = Juntar(platform::PastaDoPrograma(), "Schemas");
  path_schemas_ = platform::IncluirBarraFinal(platform::Aparar(path_schemas_));
  return path_schemas_;
}

// The default is fixed at the first call: a later change of ResourceName does not alter it. Unlike
// the folders, the text is returned untrimmed.
std::string TArquivosConf::IniServicos() const {
  if (ini_servicos_.empty() && fpConfiguracoes.Owner() != nullptr)
    ini_servicos_ =
        Juntar(platform::PastaDoPrograma(), fpConfiguracoes.WebServices().ResourceName + ".ini");
  return ini_servicos_;
}

// Together with SetSepararPorDia this keeps day folders from being on without month folders, which
// GetPath relies on when it nests the day inside the month.
void TArquivosConf::SetSepararPorMes(bool value) {
  separar_por_mes_ = value;
  if (!value) separar_por_dia_ = false;
}

void TArquivosConf::SetSepararPorDia(bool value) {
  separar_por_dia_ = value;
  if (value) separar_por_mes_ = true;
}

std::string TArquivosConf::GetPath(std::string_view APath, std::string_view ALiteral,
                                   std::string_view CNPJ, std::string_view IE,
                                   platform::TDateTime Data, std::string_view ModeloDescr) {
  std::string pasta = APath.empty() ? PathSalvar() : std::string(APath);

  // A list filled in by the caller sets its own order and the flags below are not consulted.
  // Otherwise the order is CNPJ, IE, model, date, literal. With every flag off the list stays
  // empty and is checked again on the next call.
  if (OrdenacaoPath.empty()) {
    auto adicionar = [this](TTagOrdenacaoPath item) { OrdenacaoPath.push_back({item}); };
    if (SepararPorCNPJ) adicionar(TTagOrdenacaoPath::opCNPJ);
    if (SepararPorIE) adicionar(TTagOrdenacaoPath::opIE);
    if (SepararPorModelo) adicionar(TTagOrdenacaoPath::opModelo);
    // One date entry stands for year, month and day; which of them appear is decided later, from
    // the flags as they are at that moment.
    if (SepararPorAno || SepararPorMes() || SepararPorDia()) adicionar(TTagOrdenacaoPath::opData);
    if (AdicionarLiteral) adicionar(TTagOrdenacaoPath::opLiteral);
  }

  for (const TOrdenacaoPathItem& item : OrdenacaoPath) {
    switch (item.Item) {
      case TTagOrdenacaoPath::opCNPJ: {
        std::string digitos = platform::SomenteNumeros(CNPJ);
        // Without a CNPJ from the caller, the one in the certificate is used; if that is empty
        // too, no sub-folder is added.
        if (digitos.empty())
          if (const TDFeSSL* ssl = fpConfiguracoes.SSL())
            digitos = platform::SomenteNumeros(ssl->DadosCertificado().CNPJ);
        if (!digitos.empty()) pasta = Juntar(pasta, digitos);
        break;
      }
      case TTagOrdenacaoPath::opModelo: {
        std::string modelo(ModeloDescr);
        // Callers that give no model get the owner component's model name.
        if (modelo.empty() && fpConfiguracoes.Owner() != nullptr)
          modelo = fpConfiguracoes.Owner()->GetNomeModeloDFe();
        pasta = Juntar(pasta, modelo);
        break;
      }
      case TTagOrdenacaoPath::opData: {
        // Data 0 means the current date and time.
        const auto d = platform::DecodeDateTime(Data == 0 ? platform::Now() : Data);
        if (SepararPorAno) pasta = Juntar(pasta, std::to_string(d.year));
        if (SepararPorMes()) {
          // For 5 March 2024 with year, month and day on, this gives "2024/03/05". With the year
          // off, the month folder carries it instead: "202403/05", so months of different years
          // stay apart.
          pasta = Juntar(pasta, SepararPorAno ? DoisDigitos(d.month)
                                              : std::to_string(d.year) + DoisDigitos(d.month));
          if (SepararPorDia()) pasta = Juntar(pasta, DoisDigitos(d.day));
        }
        break;
      }
      case TTagOrdenacaoPath::opLiteral:
        // Skipped when the folder already ends with the literal: a base of "/docs/NFe" with
        // literal "NFe" does not become "/docs/NFe/NFe".
        if (!ALiteral.empty() && !TerminaCom(pasta, ALiteral)) pasta = Juntar(pasta, ALiteral);
        break;
      case TTagOrdenacaoPath::opIE: {
        const std::string digitos = platform::SomenteNumeros(IE);
        if (!digitos.empty()) pasta = Juntar(pasta, digitos);
        break;
      }
      case TTagOrdenacaoPath::opNenhum: break;
    }
  }
  // Runs even when no sub-folder was added, so the base folder itself is created too.
  CriarPasta(pasta);
  return pasta;
}

std::string TArquivosConf::GetPathDownload(std::string_view xNome, std::string_view CNPJ,
                                           std::string_view IE, platform::TDateTime Data) {
  // The fallback is stored, so later calls keep this folder even if PathSalvar changes, and
  // GravarIni writes it out.
  if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
  std::string base = DownloadDFe.PathDownload;
  // The name is reduced to letters and digits so that slashes or punctuation in it cannot split or
  // spoil the folder name.
  if (DownloadDFe.SepararPorNome && !xNome.empty())
    base = Juntar(base, platform::SomenteLetrasENumeros(xNome));
  return GetPath(base, "Down", CNPJ, IE, Data);
}

std::string TArquivosConf::GetPathDownloadEvento(TBalcTipoEvento tipoEvento, std::string_view xNome,
                                                 std::string_view CNPJ, std::string_view IE,
                                                 platform::TDateTime Data) {
  if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
  std::string base = DownloadDFe.PathDownload;
  if (DownloadDFe.SepararPorNome && !xNome.empty())
    base = Juntar(base, platform::SomenteLetrasENumeros(xNome));
  std::string pasta = GetPath(base, "Evento", CNPJ, IE, Data);
  // The event type goes below whatever GetPath composed, for instance ".../Evento/" plus the type
  // name. It depends on the flag itself, not on OrdenacaoPath.
  if (AdicionarLiteral) {
    pasta = Juntar(pasta, TpEventoToNome(tipoEvento));
    // GetPath created only the parent, so the added level needs its own call.
    CriarPasta(pasta);
  }
  return pasta;
}

void TArquivosConf::Assign(const TArquivosConf& De) {
  // Read through the getters, so defaults are resolved in the source and copied here as explicit
  // paths.
  SetPathSalvar(De.PathSalvar());
  SetPathSchemas(De.PathSchemas());
  SetIniServicos(De.IniServicos());
  Salvar = De.Salvar;
  AdicionarLiteral = De.AdicionarLiteral;
  SepararPorCNPJ = De.SepararPorCNPJ;
  SepararPorIE = De.SepararPorIE;
  SepararPorModelo = De.SepararPorModelo;
  SepararPorAno = De.SepararPorAno;
  SetSepararPorMes(De.SepararPorMes());
  SetSepararPorDia(De.SepararPorDia());
  DownloadDFe = De.DownloadDFe;
  // Copied as it stands: a list the source has already built is used here too, and an empty one is
  // built from the flags on the next GetPath.
  OrdenacaoPath = De.OrdenacaoPath;
}

void TArquivosConf::GravarIni(platform::TBalcIniFile& AIni) const {
  const std::string& secao = fpConfiguracoes.SessaoIni;
  // With no section name nothing is written.
  if (secao.empty()) return;
  // The getter returns the resolved default, so a folder never set by hand is written as a full
  // path and read back as a fixed one.
  AIni.WriteString(secao, "PathSalvar", PathSalvar());
  AIni.WriteString(secao, "PathSchemas", PathSchemas());
  AIni.WriteString(secao, "IniServicos", IniServicos());
  AIni.WriteBool(secao, "SalvarArq", Salvar);
  AIni.WriteBool(secao, "AdicionarLiteral", AdicionarLiteral);
  AIni.WriteBool(secao, "SepararPorCNPJ", SepararPorCNPJ);
  AIni.WriteBool(secao, "SepararPorIE", SepararPorIE);
  AIni.WriteBool(secao, "SepararPorModelo", SepararPorModelo);
  AIni.WriteBool(secao, "SepararPorAno", SepararPorAno);
  AIni.WriteBool(secao, "SepararPorMes", SepararPorMes());
  AIni.WriteBool(secao, "SepararPorDia", SepararPorDia());
  AIni.WriteString(secao, "Download.PathDownload", DownloadDFe.PathDownload);
  AIni.WriteBool(secao, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const platform::TBalcIniFile& AIni) {
  const std::string& secao = fpConfiguracoes.SessaoIni;
  if (secao.empty()) return;
  // Current values serve as defaults here and below, so a key absent from the file leaves its
  // setting alone.
  SetPathSalvar(AIni.ReadString(secao, "PathSalvar", PathSalvar()));
  SetPathSchemas(AIni.ReadString(secao, "PathSchemas", PathSchemas()));
  SetIniServicos(AIni.ReadString(secao, "IniServicos", IniServicos()));
  Salvar = AIni.ReadBool(secao, "SalvarArq", Salvar);
  AdicionarLiteral = AIni.ReadBool(secao, "AdicionarLiteral", AdicionarLiteral);
  SepararPorCNPJ = AIni.ReadBool(secao, "SepararPorCNPJ", SepararPorCNPJ);
  SepararPorIE = AIni.ReadBool(secao, "SepararPorIE", SepararPorIE);
  SepararPorModelo = AIni.ReadBool(secao, "SepararPorModelo", SepararPorModelo);
  SepararPorAno = AIni.ReadBool(secao, "SepararPorAno", SepararPorAno);
  SetSepararPorMes(AIni.ReadBool(secao, "SepararPorMes", SepararPorMes()));
  // Read after the month because the setters adjust each other. A file with month off and day on
  // ends with both on; in the reverse order both would end off.
  SetSepararPorDia(AIni.ReadBool(secao, "SepararPorDia", SepararPorDia()));
  DownloadDFe.PathDownload =
      AIni.ReadString(secao, "Download.PathDownload", DownloadDFe.PathDownload);
  DownloadDFe.SepararPorNome =
      AIni.ReadBool(secao, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

std::string TArquivosConfNFe::GetPathNFe(platform::TDateTime Data, std::string_view CNPJ,
                                         std::string_view IE, int Modelo) {
  std::string nome;
  switch (Modelo) {
    case 0:
      // Without an owner component the name falls back to "NFe".
      nome =
          fpConfiguracoes.Owner() != nullptr ? fpConfiguracoes.Owner()->GetNomeModeloDFe() : "NFe";
      break;
    case 55: nome = "NFe"; break;
    case 65: nome = "NFCe"; break;
    // Other models leave the name empty: no literal is added, and a model folder takes the owner's
    // model name.
    default: break;
  }
  // The name serves as both literal and model. When the two would follow each other directly,
  // GetPath's ending test keeps just one. An empty PathNFe means PathSalvar.
  return GetPath(PathNFe, nome, CNPJ, IE, Data, nome);
}

std::string TArquivosConfNFe::GetPathEvento(TBalcTipoEvento tipoEvento, std::string_view CNPJ,
                                            std::string_view IE, platform::TDateTime Data) {
  std::string pasta = GetPath(PathEvento, "Evento", CNPJ, IE, Data);
  // Same layout as GetPathDownloadEvento, but based on PathEvento.
  if (AdicionarLiteral) {
    pasta = Juntar(pasta, TpEventoToNome(tipoEvento));
    CriarPasta(pasta);
  }
  return pasta;
}

std::string TArquivosConfNFe::GetPathInu(std::string_view CNPJ, std::string_view IE,
                                         std::string_view AModelo) {
  // Date 0 files voidings under the current date.
  return GetPath(PathInu, "Inu", CNPJ, IE, 0, AModelo);
}

void TArquivosConfNFe::Assign(const TArquivosConf& DeArquivosConf) {
  TArquivosConf::Assign(DeArquivosConf);
  // The source may be a plain TArquivosConf; then only the shared settings are copied and the NF-e
  // ones keep their values.
  const auto* de = dynamic_cast<const TArquivosConfNFe*>(&DeArquivosConf);
  if (de == nullptr) return;
  EmissaoPathNFe = de->EmissaoPathNFe;
  SalvarEvento = de->SalvarEvento;
  SalvarApenasNFeProcessadas = de->SalvarApenasNFeProcessadas;
  NormatizarMunicipios = de->NormatizarMunicipios;
  PathNFe = de->PathNFe;
  PathInu = de->PathInu;
  PathEvento = de->PathEvento;
  PathArquivoMunicipios = de->PathArquivoMunicipios;
}

void TArquivosConfNFe::GravarIni(platform::TBalcIniFile& AIni) const {
  // The shared keys come first; the NF-e keys go into the same section.
  TArquivosConf::GravarIni(AIni);
  const std::string& secao = fpConfiguracoes.SessaoIni;
  AIni.WriteBool(secao, "EmissaoPathNFe", EmissaoPathNFe);
  AIni.WriteBool(secao, "SalvarEvento", SalvarEvento);
  AIni.WriteBool(secao, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  AIni.WriteBool(secao, "NormatizarMunicipios", NormatizarMunicipios);
  AIni.WriteString(secao, "PathNFe", PathNFe);
  AIni.WriteString(secao, "PathInu", PathInu);
  AIni.WriteString(secao, "PathEvento", PathEvento);
  AIni.WriteString(secao, "PathArquivoMunicipios", PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const platform::TBalcIniFile& AIni) {
  TArquivosConf::LerIni(AIni);
  const std::string& secao = fpConfiguracoes.SessaoIni;
  EmissaoPathNFe = AIni.ReadBool(secao, "EmissaoPathNFe", EmissaoPathNFe);
  SalvarEvento = AIni.ReadBool(secao, "SalvarEvento", SalvarEvento);
  SalvarApenasNFeProcessadas =
      AIni.ReadBool(secao, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  NormatizarMunicipios = AIni.ReadBool(secao, "NormatizarMunicipios", NormatizarMunicipios);
  // The NF-e folders are kept exactly as read, with no default filled in; GetPath replaces an
  // empty one with PathSalvar when it is used.
  PathNFe = AIni.ReadString(secao, "PathNFe", PathNFe);
  PathInu = AIni.ReadString(secao, "PathInu", PathInu);
  PathEvento = AIni.ReadString(secao, "PathEvento", PathEvento);
  PathArquivoMunicipios = AIni.ReadString(secao, "PathArquivoMunicipios", PathArquivoMunicipios);
}

}  // namespace fiscal
