// Tags, typed fields and alert lines of the tag writer.
#include "fiscal/model/xmlkit/tag_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "fiscal/model/codes/dfe_validation.h"
#include "fiscal/model/xmlkit/tag_text_filter.h"
#include "fiscal/model/xmlkit/xml_text.h"
#include "fiscal/model/xmlkit/xml_writer_base.h"
#include "platform/balc_exception.h"
#include "platform/date_time.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kMenorQueMinimo = "Tamanho menor que o mínimo permitido";
constexpr std::string_view kMaiorQueMaximo = "Tamanho maior que o máximo permitido";
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

std::string Digitos(int valor, int largura) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", largura, valor);
  return buf;
}

std::string Data(const platform::DateTimeParts& p, std::string_view sep) {
  return Digitos(p.year, 4) + std::string(sep) + Digitos(p.month, 2) + std::string(sep) +
         Digitos(p.day, 2);
}

std::string Hora(const platform::DateTimeParts& p, std::string_view sep) {
  return Digitos(p.hour, 2) + std::string(sep) + Digitos(p.minute, 2) + std::string(sep) +
         Digitos(p.second, 2);
}

int Decimais(TBalcTipoCampo tipo) {
  switch (tipo) {
    case TBalcTipoCampo::tcDe1: return 1;
    case TBalcTipoCampo::tcDe2: return 2;
    case TBalcTipoCampo::tcDe3: return 3;
    case TBalcTipoCampo::tcDe4: return 4;
    case TBalcTipoCampo::tcDe5: return 5;
    case TBalcTipoCampo::tcDe6: return 6;
    case TBalcTipoCampo::tcDe8: return 8;
    case TBalcTipoCampo::tcDe10: return 10;
    default: return -1;
  }
}

std::string Preencher(std::string_view texto, int largura) {
  return largura > 0 ? platform::PreencherEsquerda(texto, static_cast<std::size_t>(largura))
                     : std::string(texto);
}

// True when some entry of a "|a|b|" list begins the tag.
bool Listada(std::string_view lista, std::string_view tag) {
  const std::string alvo = "|" + std::string(tag);
  std::size_t inicio = 0;
  while (inicio < lista.size()) {
    std::size_t fim = lista.find('|', inicio);
    if (fim == std::string_view::npos) fim = lista.size();
    const std::string_view entrada = lista.substr(inicio, fim - inicio);
    if (!entrada.empty() && alvo.find("|" + std::string(entrada)) != std::string::npos) {
      return true;
    }
    inicio = fim + 1;
  }
  return false;
}

// The content of a field by type, and whether the field counts as empty.
struct Conteudo {
  std::string texto;
  bool vazio = false;
};

Conteudo ConteudoDoCampo(TBalcTipoCampo Tipo, int& min, int& max, int ocorrencias,
                         const TBalcXmlValue& valor, const TGeradorOpcoes& opcoes) {
  using T = TBalcTipoCampo;
  Conteudo c;
  const platform::TDateTime data_hora =
      Tipo == T::tcStr || Tipo == T::tcStrOrig ? 0 : VarToDateTime(valor);
  const platform::DateTimeParts p = platform::DecodeDateTime(data_hora);
  const bool sem_data = std::trunc(data_hora) == 0;
  switch (Tipo) {
    case T::tcStr:
    case T::tcEsp:
      c.texto = platform::Aparar(VarToStr(valor));
      c.vazio = c.texto.empty();
      break;
    case T::tcStrOrig:
      c.texto = VarToStr(valor);
      c.vazio = c.texto.empty();
      break;
    case T::tcNumStr:
      c.texto = platform::Aparar(VarToStr(valor));
      c.vazio = c.texto.empty();
      c.texto = Preencher(c.texto, min);
      break;
    case T::tcInt:
    case T::tcInt64: {
      bool ok = false;
      const std::int64_t numero = VarToInt64(valor, &ok);
      const bool cabe = ok && (Tipo == T::tcInt64 || (numero >= INT32_MIN && numero <= INT32_MAX));
      c.texto = cabe ? std::to_string(numero) : "0";
      // An optional zero is left out whatever the width it would be filled to.
      c.vazio = c.texto == "0" && ocorrencias == 0;
      c.texto = Preencher(c.texto, min);
      break;
    }
    case T::tcDe1:
    case T::tcDe2:
    case T::tcDe3:
    case T::tcDe4:
    case T::tcDe5:
    case T::tcDe6:
    case T::tcDe8:
    case T::tcDe10: {
      if (!opcoes.SuprimirDecimais) {
        ++min;
        ++max;
      }
      bool ok = false;
      const double numero = VarToDouble(valor, &ok);
      if (!ok) {
        c.texto = std::string("0") + opcoes.DecimalChar + "00";
      } else if (opcoes.SuprimirDecimais && std::trunc(numero) == numero) {
        c.texto = FormatarDecimal(numero, 0, opcoes.DecimalChar);
      } else {
        c.texto = FormatarDecimal(numero, Decimais(Tipo), opcoes.DecimalChar);
      }
      c.vazio = (!ok || numero == 0) && ocorrencias == 0;
      c.texto = Preencher(c.texto, min);
      break;
    }
    case T::tcDat:
      c.texto = Data(p, "-");
      c.vazio = sem_data;
      break;
    case T::tcDatCFe:
      c.texto = Data(p, "");
      c.vazio = sem_data;
      break;
    case T::tcDatHor:
      c.texto = Data(p, "-") + "T" + Hora(p, ":");
      c.vazio = sem_data;
      break;
    case T::tcDatHorCFe:
      c.texto = Data(p, "") + Hora(p, "");
      c.vazio = sem_data;
      break;
    case T::tcHor:
    case T::tcHorCFe:
      c.texto = Hora(p, Tipo == T::tcHor ? ":" : "");
      c.vazio = p.hour == 0 && p.minute == 0 && p.second == 0;
      break;
    case T::tcDatVcto:
      c.texto = Digitos(p.day, 2) + "/" + Digitos(p.month, 2) + "/" + Digitos(p.year, 4);
      c.vazio = sem_data;
      break;
    case T::tcBoolStr:
      c.texto = VarToBool(valor) ? "true" : "false";
      break;
    case T::tcDe7:
    case T::tcBool:
    case T::tcDatUSA:
    case T::tcDatBol:
      break;
  }
  return c;
}

// The CNPJ or CPF element of wCampoCNPJ and wCampoCPF.
struct Documento {
  std::string_view tag;
  int tamanho;
  bool (*valido)(std::string_view);
  std::string_view descricao;
};

void CampoDocumento(TGerador& g, const Documento& d, std::string_view ID,
                    std::string_view informado, int cPais, bool obrigatorio) {
  if (cPais != 1058) {
    g.wCampo(TBalcTipoCampo::tcStr, ID, d.tag, 0, 0, 1, std::string());
    return;
  }
  const std::string numero = platform::SomenteNumeros(platform::Aparar(informado));
  g.wCampo(TBalcTipoCampo::tcEsp, ID, d.tag, d.tamanho, d.tamanho, obrigatorio ? 1 : 0, numero,
           d.descricao);
  // An empty number was already reported by the digits-only rule.
  if (!numero.empty() && !d.valido(numero)) {
    g.wAlerta(ID, d.tag, d.descricao, kConteudoInvalido);
  }
}

}  // namespace

void TGerador::wTexto(std::string_view Texto) { ArquivoFormatoXML += Texto; }

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta) {
  if (platform::Aparar(Alerta).empty()) return;
  std::string linha = Opcoes.FormatoAlerta;
  ReplaceAll(linha, "%TAGNIVEL%", TagNivel);
  ReplaceAll(linha, "%TAG%", TAG);
  ReplaceAll(linha, "%ID%", ID);
  ReplaceAll(linha, "%MSG%", Alerta);
  ReplaceAll(linha, "%DESCRICAO%", platform::Aparar(Descricao));
  ListaDeAlertas.push_back(std::move(linha));
}

void TGerador::Escrever(std::string_view linha, int nivel) {
  if (!Opcoes.IdentarXML) {
    ArquivoFormatoXML += linha;
    return;
  }
  const int brancos = std::max(0, Opcoes.TamanhoIdentacao) * std::max(0, nivel);
  ArquivoFormatoXML.append(static_cast<std::size_t>(brancos), ' ');
  ArquivoFormatoXML += linha;
  ArquivoFormatoXML += "\r\n";
}

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
  const bool fechamento = !TAG.empty() && TAG.front() == '/';
  const std::string_view resto = fechamento ? TAG.substr(1) : TAG;
  const std::string tag = (fechamento ? "/" : "") + Prefixo + std::string(resto);
  // The element's name, without its attributes.
  const std::string_view nome = resto.substr(0, resto.find_first_of(" \t\r\n"));

  gtNivel(ID);
  for (std::size_t igual = resto.find('='); igual != std::string_view::npos;
       igual = resto.find('=', igual + 1)) {
    std::size_t aspas = igual + 1;
    if (aspas < resto.size() && resto[aspas] == ' ') ++aspas;
    if (aspas >= resto.size() || resto[aspas] != '"') continue;
    const std::size_t inicio_nome = resto.find_last_of(' ', igual);
    const std::string atributo = platform::Aparar(
        resto.substr(inicio_nome == std::string_view::npos ? 0 : inicio_nome + 1,
                     igual - (inicio_nome == std::string_view::npos ? 0 : inicio_nome + 1)));
    const std::size_t fim = resto.find('"', aspas + 1);
    gtCampo(atributo, resto.substr(aspas + 1, fim == std::string_view::npos
                                                  ? std::string_view::npos
                                                  : fim - aspas - 1));
    break;
  }

  if (!Listada(IgnorarTagNivel, nome)) {
    const std::string marca = "<" + Prefixo + std::string(nome) + ">";
    if (!fechamento) {
      TagNivel += marca;
    } else if (nome.starts_with("det")) {
      const std::size_t pos = TagNivel.find("<" + Prefixo + "det");
      if (pos != std::string::npos) TagNivel.erase(pos);
    } else {
      const std::size_t pos = TagNivel.find(marca);
      if (pos != std::string::npos) TagNivel.erase(pos, marca.size());
    }
  }

  int& nivel = Opcoes.NivelIdentacao;
  if (Listada(IgnorarTagIdentacao, nome)) {
    // Written one level to the left; the level itself does not move, so
    // start and end tags stay paired.
    Escrever("<" + tag + ">", nivel - 1);
    return;
  }
  if (fechamento && Identar && nivel > 0) --nivel;
  Escrever("<" + tag + ">", nivel);
  if (!fechamento && Identar) ++nivel;
}

void TGerador::wCampo(TBalcTipoCampo Tipo, std::string_view ID, std::string_view TAG, int min,
                      int max, int ocorrencias, const TBalcXmlValue& valor,
                      std::string_view Descricao, bool ParseTextoXML,
                      std::string_view Atributo) {
  if (ocorrencias < 0) return;
  const std::string id = platform::Aparar(ID);
  std::string atributo = platform::Aparar(Atributo);
  const std::string nome = platform::Aparar(TAG);
  const std::string tag = Prefixo + nome;

  const Conteudo c = ConteudoDoCampo(Tipo, min, max, ocorrencias, valor, Opcoes);
  if (Tipo == TBalcTipoCampo::tcEsp && !platform::SoDigitos(c.texto)) {
    wAlerta(id, tag, Descricao, kConteudoInvalido);
  }

  const auto tamanho = static_cast<long long>(Utf8Length(c.texto));
  std::string mensagem;
  if (ocorrencias == 1 && c.vazio && min > 0) {
    mensagem = kNenhumValor;
  } else if (tamanho < min && !c.vazio && !c.texto.empty()) {
    mensagem = kMenorQueMinimo;
  }
  if (tamanho > max) mensagem = kMaiorQueMaximo;
  if (!mensagem.empty() && mensagem != kNenhumValor && !c.vazio) {
    mensagem += " [" + VarToStr(valor) + "]";
  }
  wAlerta(id, tag, Descricao, mensagem);

  if (Opcoes.SomenteValidar) return;
  gtCampo(nome, c.vazio ? std::string() : c.texto);
  if (!atributo.empty()) atributo.insert(0, " ");

  if (c.vazio) {
    if (ocorrencias != 1) return;
    Escrever(Opcoes.TagVaziaNoFormatoResumido ? "<" + tag + atributo + "/>"
                                              : "<" + tag + atributo + "></" + tag + ">",
             Opcoes.NivelIdentacao);
    return;
  }
  const std::string texto =
      ParseTextoXML ? FiltrarTextoXML(Opcoes.RetirarEspacos, c.texto, Opcoes.RetirarAcentos,
                                      Opcoes.QuebraLinha, true)
                    : c.texto;
  Escrever("<" + tag + atributo + ">" + texto + "</" + tag + ">", Opcoes.NivelIdentacao);
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2,
                             std::string_view CNPJCPF, bool obrigatorio, bool PreencheZeros) {
  std::string numero = platform::SomenteNumeros(platform::Aparar(CNPJCPF));
  const int ocorrencias = obrigatorio ? 1 : 0;
  if (numero.size() > 11 || numero.empty()) {
    if (PreencheZeros && numero.size() != 14 && (obrigatorio || !numero.empty())) {
      numero = platform::PreencherEsquerda(numero, 14);
    }
    wCampo(TBalcTipoCampo::tcStr, ID1, "CNPJ", 0, 14, ocorrencias, numero);
    if (!numero.empty() && !ValidarCNPJ(numero)) wAlerta(ID1, "CNPJ", "CNPJ", kConteudoInvalido);
  } else {
    if (PreencheZeros) numero = platform::PreencherEsquerda(numero, 11);
    wCampo(TBalcTipoCampo::tcStr, ID2, "CPF", 0, 11, ocorrencias, numero);
    if (!ValidarCPF(numero)) wAlerta(ID2, "CPF", "CPF", kConteudoInvalido);
  }
  const std::size_t n = numero.size();
  if (n != 0 && n != 11 && n != 14) {
    wAlerta(std::string(platform::Aparar(ID1)) + "-" + platform::Aparar(ID2), "CNPJ-CPF",
            "CNPJ/CPF", kConteudoInvalido);
  }
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, int cPais,
                          bool obrigatorio) {
  CampoDocumento(*this, {"CNPJ", 14, &ValidarCNPJ, "CNPJ(MF)"}, ID, CNPJ, cPais, obrigatorio);
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, int cPais,
                         bool obrigatorio) {
  CampoDocumento(*this, {"CPF", 11, &ValidarCPF, "CPF"}, ID, CPF, cPais, obrigatorio);
}

bool TGerador::SalvarArquivo(std::string_view CaminhoArquivo, TFormatoGravacao FormatoGravacao) {
  const std::string caminho(CaminhoArquivo);
  std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
  if (arquivo) {
    arquivo << (FormatoGravacao == TFormatoGravacao::fgXML ? ArquivoFormatoXML
                                                           : ArquivoFormatoTXT)
            << "\r\n";
    arquivo.close();
  }
  if (!arquivo) {
    throw platform::EBalcException("Não foi possível gravar o arquivo \"" + caminho + "\"");
  }
  return true;
}

}  // namespace fiscal
