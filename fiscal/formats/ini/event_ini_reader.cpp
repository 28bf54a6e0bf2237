// The event batch read from its INI text: EVENTO with idLote, the sections
// EVENTO001.. with the common keys and those of each type, and the numbered
// list sections (itemPedido001, autXML01, detPag001, gConsumo001 ...).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/formats/event_readers.h"
#include "fiscal/formats/ini/nfe_ini_values.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using E = TBalcTipoEvento;
using ini_nfe::TIniTexto;

std::string Numerada(std::string_view nome, int n, int largura = 3) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", largura, n);
  return std::string(nome) + buf;
}

// A decimal with "." or "," as separator; with several separators all but
// the last are dropped; anything else is 0.
double Decimal(std::string texto) {
  texto = platform::Aparar(texto);
  const std::size_t ultimo = texto.find_last_of(".,");
  std::string limpo;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '.' || c == ',') {
      if (i == ultimo) limpo += '.';
      continue;
    }
    limpo += c;
  }
  try {
    std::size_t usados = 0;
    const double v = std::stod(limpo, &usados);
    return usados == limpo.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

bool TemDigito(const std::string& texto) {
  return texto.find_first_of("0123456789") != std::string::npos;
}

// One section: texts, integers (default when missing or no number),
// decimals and dates by the conventions of the event INI.
class TSecao {
 public:
  TSecao(const TIniTexto& ini, std::string nome) : ini_(ini), nome_(std::move(nome)) {}

  bool Existe() const { return ini_.ExisteSecao(nome_); }
  std::string Texto(std::string_view chave, std::string_view padrao = {}) const {
    return ini_.Ler(nome_, chave, padrao);
  }
  long long Inteiro(std::string_view chave, long long padrao = 0) const {
    const std::string t = platform::Aparar(Texto(chave));
    try {
      std::size_t usados = 0;
      const long long v = std::stoll(t, &usados);
      return usados == t.size() ? v : padrao;
    } catch (const std::exception&) {
      return padrao;
    }
  }
  double Numero(std::string_view chave) const { return Decimal(Texto(chave)); }
  platform::Currency Fixo(std::string_view chave) const {
    return platform::Currency::from_double(Numero(chave));
  }
  platform::TDateTime Data(std::string_view chave) const {
    platform::TDateTime valor = 0;
    if (!ini_nfe::LerDataTexto(Texto(chave), valor)) return 0;
    return valor;
  }

 private:
  const TIniTexto& ini_;
  std::string nome_;
};

TdocTipoAutor TipoAutor(const TSecao& s, std::string_view padrao) {
  bool ok = false;
  const std::string texto = s.Texto("tpAutor", padrao);
  const TdocTipoAutor valor = StrToTipoAutor(ok, texto);
  if (!ok) throw EBalcDFeException("Valor string inválido para TdocTipoAutor: " + texto);
  return valor;
}

TIndAceitacao Aceitacao(const TSecao& s, std::string_view padrao) {
  const std::string texto = s.Texto("indAceitacao", padrao);
  TIndAceitacao valor{};
  if (!TryStrToIndAceitacao(texto, valor)) {
    throw EBalcDFeException("Valor string inválido para TIndAceitacao: " + texto);
  }
  return valor;
}

// The item lists of the tax-reform events, in sections <grupo>NNN with
// gControleEstoqueNNN beside them.
template <typename Lista, typename Preencher>
void LerItens(const TIniTexto& ini, std::string_view grupo, Lista& lista, Preencher preencher) {
  lista.Clear();
  for (int n = 1; n <= 990; ++n) {
    const TSecao s(ini, Numerada(grupo, n));
    const std::string item = s.Texto("nItem", "FIM");
    if (item == "FIM" || platform::Aparar(item).empty()) break;
    auto& novo = lista.New();
    novo.nItem = static_cast<int>(s.Inteiro("nItem"));
    preencher(novo, s, TSecao(ini, Numerada("gControleEstoque", n)), n);
  }
}

void LerTipo(const TIniTexto& ini, const TSecao& s, TInfEvento& evento) {
  TDetEvento& d = evento.detEvento;
  bool ok = false;
  switch (evento.tpEvento) {
    case E::tePedProrrog1:
    case E::tePedProrrog2:
      d.itemPedido.Clear();
      for (int n = 1; n <= 990; ++n) {
        const TSecao item(ini, Numerada("itemPedido", n));
        const std::string qtde = item.Texto("qtdeItem", "FIM");
        if (qtde == "FIM" || !TemDigito(qtde)) break;
        TitemPedidoCollectionItem& novo = d.itemPedido.New();
        novo.qtdeItem = item.Fixo("qtdeItem");
        novo.numItem = static_cast<int>(item.Inteiro("numItem"));
      }
      break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2: d.idPedidoCancelado = s.Texto("idPedidoCancelado"); break;
    case E::teComprEntregaNFe:
      d.tpAutor = TipoAutor(s, "1");
      d.dhEntrega = s.Data("dhEntrega");
      d.nDoc = s.Texto("nDoc");
      d.xNome = s.Texto("xNome");
      d.latGPS = s.Numero("latGPS");
      d.longGPS = s.Numero("longGPS");
      d.hashComprovante = s.Texto("hashComprovante");
      d.dhHashComprovante = s.Data("dhHashComprovante");
      break;
    case E::teCancComprEntregaNFe:
      d.tpAutor = TipoAutor(s, "1");
      d.nProtEvento = s.Texto("nProtEvento");
      break;
    case E::teAtorInteressadoNFe:
      d.tpAutor = TipoAutor(s, "1");
      d.tpAutorizacao = StrToAutorizacao(ok, s.Texto("tpAutorizacao"));
      d.autXML.Clear();
      for (int n = 1; n <= 99; ++n) {
        const std::string cnpj = TSecao(ini, Numerada("autXML", n, 2)).Texto("CNPJCPF", "FIM");
        if (cnpj == "FIM" || !TemDigito(cnpj)) break;
        d.autXML.New().CNPJCPF = platform::SomenteNumeros(cnpj);
      }
      break;
    case E::teInsucessoEntregaNFe:
      d.cOrgaoAutor = static_cast<int>(s.Inteiro("cOrgaoAutor", 92));
      d.dhTentativaEntrega = s.Data("dhTentativaEntrega");
      d.nTentativa = static_cast<int>(s.Inteiro("nTentativa", 1));
      d.tpMotivo = StrTotpMotivo(ok, s.Texto("tpMotivo", "1"));
      d.xJustMotivo = s.Texto("xJustMotivo");
      d.latGPS = s.Numero("latGPS");
      d.longGPS = s.Numero("longGPS");
      d.hashTentativaEntrega = s.Texto("hashTentativaEntrega");
      d.dhHashTentativaEntrega = s.Data("dhHashTentativaEntrega");
      d.UF = s.Texto("UF");
      break;
    case E::teCancInsucessoEntregaNFe:
      d.cOrgaoAutor = static_cast<int>(s.Inteiro("cOrgaoAutor", 92));
      d.nProtEvento = s.Texto("nProtEvento");
      break;
    case E::teConcFinanceira:
      d.detPag.Clear();
      for (int n = 1; n <= 100; ++n) {
        const TSecao p(ini, Numerada("detPag", n));
        const std::string valor = p.Texto("vPag", "FIM");
        if (valor == "FIM" || !TemDigito(valor)) break;
        TdetPagCollectionItem& pag = d.detPag.New();
        pag.vPag = p.Fixo("vPag");
        pag.indPag = StrToIndPag(ok, p.Texto("indPag"));
        pag.tPag = StrToFormaPagamento(ok, p.Texto("tPag", "01"));
        pag.xPag = p.Texto("xPag");
        pag.dPag = p.Data("dPag");
        pag.CNPJPag = p.Texto("CNPJPag");
        pag.UFPag = p.Texto("UFPag");
        pag.CNPJIF = p.Texto("CNPJIF");
        pag.tBand = StrToBandeiraCartao(ok, p.Texto("tBand"));
        pag.cAut = p.Texto("cAut");
        pag.CNPJReceb = p.Texto("CNPJReceb");
        pag.UFReceb = p.Texto("UFReceb");
      }
      break;
    case E::teCancConcFinanceira: d.nProtEvento = s.Texto("nProtEvento"); break;
    case E::teCancGenerico: d.tpEventoAut = s.Texto("tpEventoAut"); break;
    case E::tePagIntegLibCredPresAdq: d.tpAutor = TipoAutor(s, "1"); break;
    case E::teImporALCZFM:
      d.tpAutor = TipoAutor(s, "1");
      LerItens(ini, "gConsumo", d.gConsumoZFM(), [](auto& x, const TSecao& g, const TSecao& e, int) {
        x.vIBS = g.Numero("vIBS");
        x.vCBS = g.Numero("vCBS");
        x.gControleEstoque().qtde = e.Numero("qtde");
        x.gControleEstoque().unidade = e.Texto("unidade");
      });
      break;
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
      d.tpAutor = TipoAutor(s, "1");
      LerItens(ini, "gPerecimento", d.gPerecimentoForn(),
               [](auto& x, const TSecao& g, const TSecao& e, int) {
                 x.vIBS = g.Numero("vIBS");
                 x.vCBS = g.Numero("vCBS");
                 x.gControleEstoque().qPerecimento = e.Numero("qPerecimento");
                 x.gControleEstoque().uPerecimento = e.Texto("uPerecimento");
                 x.gControleEstoque().vIBS = e.Numero("vIBS");
                 x.gControleEstoque().vCBS = e.Numero("vCBS");
               });
      break;
    case E::teFornecNaoRealizPagAntec:
      d.tpAutor = TipoAutor(s, "1");
      LerItens(ini, "gItemNaoFornecido", d.gItemNaoFornecido(),
               [](auto& x, const TSecao& g, const TSecao& e, int) {
                 x.vIBS = g.Numero("vIBS");
                 x.vCBS = g.Numero("vCBS");
                 x.gControleEstoque().qNaoFornecida = e.Numero("qNaoFornecida");
                 x.gControleEstoque().uNaoFornecida = e.Texto("uNaoFornecida");
               });
      break;
    case E::teSolicApropCredPres:
      d.tpAutor = TipoAutor(s, "1");
      LerItens(ini, "gCredPres", d.gCredPres, [&ini](auto& x, const TSecao& g, const TSecao&, int n) {
        x.vBC = g.Numero("vBC");
        const auto credito = [&](std::string_view grupo, TgIBSgCBS& v) {
          const TSecao c(ini, Numerada(grupo, n));
          if (!c.Existe()) return;
          v.cCredPres = StrTocCredPres(c.Texto("cCredPres"));
          v.pCredPres = c.Numero("pCredPres");
          v.vCredPres = c.Numero("vCredPres");
        };
        credito("gIBS", x.gIBS);
        credito("gCBS", x.gCBS);
      });
      break;
    case E::teDestItemConsPessoal:
      d.tpAutor = TipoAutor(s, "1");
      LerItens(ini, "gConsumo", d.gConsumo, [&ini](auto& x, const TSecao& g, const TSecao& e, int n) {
        x.vIBS = g.Numero("vIBS");
        x.vCBS = g.Numero("vCBS");
        x.gControleEstoque.qConsumo = e.Numero("qConsumo");
        x.gControleEstoque.uConsumo = e.Texto("uConsumo");
        const TSecao ref(ini, Numerada("DFeReferenciado", n));
        x.DFeReferenciado.nItem = static_cast<int>(ref.Inteiro("nItem"));
        x.DFeReferenciado.chaveAcesso = ref.Texto("chaveAcesso");
      });
      break;
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
      d.tpAutor = TipoAutor(s, "1");
      LerItens(ini, "gPerecimento", d.gPerecimento,
               [](auto& x, const TSecao& g, const TSecao& e, int) {
                 x.vIBS = g.Numero("vIBS");
                 x.vCBS = g.Numero("vCBS");
                 x.gControleEstoque.qPerecimento = e.Numero("qPerecimento");
                 x.gControleEstoque.uPerecimento = e.Texto("uPerecimento");
               });
      break;
    case E::teAceiteDebitoApuracaoNotaCredito:
      d.tpAutor = TipoAutor(s, "1");
      d.indAceitacao = Aceitacao(s, "0");
      break;
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
      d.tpAutor = TipoAutor(s, "8");
      d.indAceitacao = Aceitacao(s, "");
      break;
    case E::teAtualizacaoDataPrevisaoEntrega:
      d.tpAutor = TipoAutor(s, "1");
      d.dPrevEntrega = s.Data("dPrevEntrega");
      break;
    default: break;
  }
}

bool PareceIni(std::string_view texto) {
  for (std::size_t pos = 0; pos < texto.size();) {
    const std::size_t fim = texto.find('\n', pos);
    const std::string linha =
        platform::Aparar(texto.substr(pos, fim == std::string_view::npos ? texto.npos : fim - pos));
    if (!linha.empty() && linha.front() == '[' && linha.find(']') != std::string::npos) return true;
    if (fim == std::string_view::npos) break;
    pos = fim + 1;
  }
  return false;
}

std::string TextoIni(std::string_view argumento) {
  if (PareceIni(argumento)) return std::string(argumento);
  const std::string caminho(platform::Aparar(argumento));
  if (caminho.empty() || caminho.find_first_of("\r\n=") != std::string::npos) {
    throw EBalcDFeException("String INI informada não é válida.");
  }
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw EBalcDFeException("Arquivo: " + caminho + " não encontrado.");
  std::ostringstream out;
  out << in.rdbuf();
  if (!PareceIni(out.str())) throw EBalcDFeException("String INI informada não é válida.");
  return out.str();
}

}  // namespace

bool LerEventoFromIni(TEventoNFe& AEvento, std::string_view AIniString, bool CCe) {
  AEvento.Evento.Clear();
  const TIniTexto ini = TIniTexto::Carregar(TextoIni(AIniString));

  const TSecao lote(ini, "EVENTO");
  const std::string id_lote = ini.ExisteChave("EVENTO", "idLote") ? lote.Texto("idLote")
                                                                  : ini.Ler("CCE", "idLote", "0");
  try {
    AEvento.idLote = std::stoll(platform::Aparar(id_lote));
  } catch (const std::exception&) {
    AEvento.idLote = 0;
  }

  const TSecao dest(ini, "DEST");
  for (int n = 1; n <= 999; ++n) {
    const TSecao s(ini, Numerada("EVENTO", n));
    const std::string chave = s.Texto("chNFe", "FIM");
    if (chave == "FIM" || platform::Aparar(chave).empty()) break;

    TInfEvento& e = AEvento.Evento.New().InfEvento;
    TDetEvento& d = e.detEvento;
    e.SetcOrgao(static_cast<int>(s.Inteiro("cOrgao")));
    e.CNPJ = s.Texto("CNPJ");
    e.chNFe = chave;
    e.dhEvento = s.Data("dhEvento");
    if (CCe) {
      e.tpEvento = E::teCCe;
    } else {
      bool ok = false;
      e.tpEvento = StrToTpEventoNFe(ok, s.Texto("tpEvento"));
    }
    e.nSeqEvento = static_cast<int>(s.Inteiro("nSeqEvento", 1));
    e.versaoEvento = s.Texto("versaoEvento", "1.00");
    d.cOrgaoAutor = static_cast<int>(s.Inteiro("cOrgaoAutor"));
    d.verAplic = s.Texto("verAplic", "1.0");

    if (e.tpEvento == E::teEPECNFe) {
      bool ok = false;
      d.tpAutor = TipoAutor(s, "1");
      d.dhEmi = s.Data("dhEmi");
      d.tpNF = StrToTpNF(ok, s.Texto("tpNF", "1"));
      d.IE = s.Texto("IE");
      d.dest.UF = dest.Texto("DestUF");
      d.dest.CNPJCPF = dest.Texto("DestCNPJCPF");
      d.dest.IE = dest.Texto("DestIE");
      d.vNF = s.Fixo("vNF");
      d.vICMS = s.Fixo("vICMS");
      d.vST = s.Fixo("vST");
    } else {
      d.xCorrecao = s.Texto("xCorrecao");
      d.SetxCondUso(s.Texto("xCondUso"));
      d.nProt = s.Texto("nProt");
      d.xJust = s.Texto("xJust");
      d.chNFeRef = s.Texto("chNFeRef");
      d.nProtEvento = s.Texto("nProtEvento");
    }
    LerTipo(ini, s, e);
  }
  return true;
}

}  // namespace fiscal
