#include "platform/devices/pix_provider_stand_in.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/base64.h"
#include "platform/devices/stand_in_ca.h"

namespace platform {

using nlohmann::json;

namespace {

constexpr const char* kErroApi = "https://pix.bcb.gov.br/api/v2/error/";

TRespostaHttp Problema(int status, const std::string& tipo, const std::string& titulo,
                       const std::string& detalhe) {
  TRespostaHttp r;
  r.Codigo = status;
  r.TipoConteudo = "application/problem+json";
  r.Corpo =
      json{{"type", kErroApi + tipo}, {"title", titulo}, {"status", status}, {"detail", detalhe}}
          .dump();
  return r;
}

TRespostaHttp Json(int status, const json& corpo) {
  TRespostaHttp r;
  r.Codigo = status;
  r.Corpo = corpo.dump();
  return r;
}

bool Alfanumerico(const std::string& texto, std::size_t minimo, std::size_t maximo) {
  return texto.size() >= minimo && texto.size() <= maximo &&
         std::all_of(texto.begin(), texto.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool Digitos(const std::string& texto, std::size_t tamanho) {
  return texto.size() == tamanho && std::all_of(texto.begin(), texto.end(), [](unsigned char c) {
           return std::isdigit(c) != 0;
         });
}

// An amount as the API writes it: "\d{1,10}\.\d{2}", above zero. Gives
// the amount in cents, or -1.
long long Centavos(const json& valor) {
  if (!valor.is_string()) return -1;
  const std::string texto = valor.get<std::string>();
  const auto ponto = texto.find('.');
  if (ponto == std::string::npos || ponto == 0 || ponto > 10 || texto.size() != ponto + 3) {
    return -1;
  }
  const std::string inteiro = texto.substr(0, ponto);
  const std::string fracao = texto.substr(ponto + 1);
  if (!Digitos(inteiro, inteiro.size()) || !Digitos(fracao, 2)) return -1;
  const long long centavos = std::stoll(inteiro) * 100 + std::stoll(fracao);
  return centavos > 0 ? centavos : -1;
}

std::string TextoCentavos(long long centavos) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%lld.%02lld", centavos / 100, centavos % 100);
  return texto;
}

std::vector<std::string> Partes(const std::string& caminho) {
  std::vector<std::string> partes;
  std::size_t pos = 1;
  while (pos <= caminho.size()) {
    auto fim = caminho.find('/', pos);
    if (fim == std::string::npos) fim = caminho.size();
    partes.push_back(caminho.substr(pos, fim - pos));
    pos = fim + 1;
  }
  return partes;
}

std::string DecodificarFormulario(const std::string& texto) {
  std::string saida;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '+') {
      saida += ' ';
    } else if (texto[i] == '%' && i + 2 < texto.size() &&
               std::isxdigit(static_cast<unsigned char>(texto[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(texto[i + 2]))) {
      saida += static_cast<char>(std::stoi(texto.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      saida += texto[i];
    }
  }
  return saida;
}

std::map<std::string, std::string> Formulario(const std::string& corpo) {
  std::map<std::string, std::string> campos;
  std::size_t pos = 0;
  while (pos <= corpo.size()) {
    auto fim = corpo.find('&', pos);
    if (fim == std::string::npos) fim = corpo.size();
    const std::string par = corpo.substr(pos, fim - pos);
    const auto igual = par.find('=');
    if (!par.empty()) {
      campos[DecodificarFormulario(par.substr(0, igual))] =
          igual == std::string::npos ? "" : DecodificarFormulario(par.substr(igual + 1));
    }
    pos = fim + 1;
  }
  return campos;
}

// The token request's body as the log keeps it: the secret masked.
std::string FormularioMascarado(const std::string& corpo) {
  std::string saida;
  std::size_t pos = 0;
  while (pos <= corpo.size()) {
    auto fim = corpo.find('&', pos);
    if (fim == std::string::npos) fim = corpo.size();
    std::string par = corpo.substr(pos, fim - pos);
    if (par.rfind("client_secret=", 0) == 0) par = "client_secret=***";
    if (!saida.empty()) saida += "&";
    saida += par;
    pos = fim + 1;
  }
  return saida;
}

}  // namespace

struct TProvedorPixSimulado::TEstado {
  struct TDevolucao {
    std::string id;
    std::string rtr_id;
    long long centavos = 0;
    std::string natureza;
    std::string descricao;
    std::string solicitacao;
    bool devolvida = true;
    bool consultada = false;  // answered "in processing" until first queried
  };
  struct TPix {
    std::string e2e;
    std::string txid;
    long long centavos = 0;
    std::string horario;
    std::vector<TDevolucao> devolucoes;
  };
  struct TCobranca {
    json corpo;  // what the charge answers, but for status and pix
    std::string status = "ATIVA";
    std::optional<std::optional<std::string>> pagar_na_consulta;
    bool expirar_na_consulta = false;
    std::string e2e;
  };

  std::mutex mutex;
  TRelogioDispositivos relogio;
  std::map<std::string, TCobranca> cobrancas;
  std::string ultima;  // txid of the latest charge
  std::map<std::string, TPix> pix;
  std::optional<std::optional<std::string>> pagar_proxima;
  bool expirar_proxima = false;
  std::deque<bool> devolucoes_programadas;
  std::set<std::string> tokens;
  int proximo_txid = 1;
  int proximo_e2e = 1;
  int proximo_token = 1;
  int proximo_loc = 1;
  int porta = 0;

  std::string Agora(const char* formato = "%Y-%m-%dT%H:%M:%SZ") const {
    return FormatarInstante(relogio(), formato, true);
  }

  void Pagar(TCobranca& c, const std::optional<std::string>& e2e) {
    TPix p;
    if (e2e) {
      p.e2e = *e2e;
    } else {
      char numero[16];
      std::snprintf(numero, sizeof numero, "%011d", proximo_e2e++);
      p.e2e = "E00000000" + Agora("%Y%m%d%H%M") + numero;
    }
    p.txid = c.corpo["txid"].get<std::string>();
    p.centavos = Centavos(c.corpo["valor"]["original"]);
    p.horario = Agora();
    c.status = "CONCLUIDA";
    c.e2e = p.e2e;
    pix[p.e2e] = p;
  }

  json JsonDevolucao(const TDevolucao& d, bool final) const {
    json j{{"id", d.id},
           {"rtrId", d.rtr_id},
           {"valor", TextoCentavos(d.centavos)},
           {"natureza", d.natureza},
           {"horario", {{"solicitacao", d.solicitacao}}}};
    if (!d.descricao.empty()) j["descricao"] = d.descricao;
    if (!final) {
      j["status"] = "EM_PROCESSAMENTO";
    } else if (d.devolvida) {
      j["status"] = "DEVOLVIDO";
      j["horario"]["liquidacao"] = d.solicitacao;
    } else {
      j["status"] = "NAO_REALIZADO";
      j["motivo"] = "Devolução não realizada pelo participante";
    }
    return j;
  }

  json JsonPix(const TPix& p) const {
    json devolucoes = json::array();
    for (const auto& d : p.devolucoes) devolucoes.push_back(JsonDevolucao(d, true));
    return json{{"endToEndId", p.e2e},
                {"txid", p.txid},
                {"valor", TextoCentavos(p.centavos)},
                {"horario", p.horario},
                {"devolucoes", devolucoes}};
  }

  json JsonCobranca(TCobranca& c, bool consulta) {
    if (consulta && c.status == "ATIVA") {
      if (c.pagar_na_consulta) {
        Pagar(c, *c.pagar_na_consulta);
      } else if (c.expirar_na_consulta) {
        c.status = "REMOVIDA_PELO_PSP";
      }
      c.pagar_na_consulta.reset();
      c.expirar_na_consulta = false;
    }
    json j = c.corpo;
    j["status"] = c.status;
    if (!c.e2e.empty()) j["pix"] = json::array({JsonPix(pix.at(c.e2e))});
    return j;
  }

  // Checks and merges the members of a charge's body into `corpo`; an
  // error text, or empty.
  std::string Mesclar(const json& pedido, json& corpo, bool criacao) {
    if (pedido.contains("calendario")) {
      const json& cal = pedido["calendario"];
      if (!cal.is_object()) return "calendario deve ser um objeto";
      if (cal.contains("expiracao")) {
        if (!cal["expiracao"].is_number_integer() || cal["expiracao"].get<long long>() <= 0) {
          return "calendario.expiracao deve ser um inteiro positivo";
        }
        corpo["calendario"]["expiracao"] = cal["expiracao"];
      }
    }
    if (pedido.contains("devedor")) {
      const json& dev = pedido["devedor"];
      if (!dev.is_object()) return "devedor deve ser um objeto";
      const bool cpf = dev.contains("cpf");
      const bool cnpj = dev.contains("cnpj");
      if (cpf == cnpj) return "devedor deve ter cpf ou cnpj";
      const json& numero = cpf ? dev["cpf"] : dev["cnpj"];
      if (!numero.is_string() || !Digitos(numero.get<std::string>(), cpf ? 11 : 14)) {
        return cpf ? "devedor.cpf inválido" : "devedor.cnpj inválido";
      }
      if (!dev.contains("nome") || !dev["nome"].is_string() ||
          dev["nome"].get<std::string>().empty()) {
        return "devedor.nome é obrigatório";
      }
      corpo["devedor"] = json{{cpf ? "cpf" : "cnpj", numero}, {"nome", dev["nome"]}};
    }
    if (pedido.contains("valor")) {
      const json& valor = pedido["valor"];
      if (!valor.is_object() || Centavos(valor.value("original", json())) < 0) {
        return "valor.original deve ser um valor positivo com duas casas decimais";
      }
      corpo["valor"] = json{{"original", valor["original"]}};
    } else if (criacao) {
      return "valor.original é obrigatório";
    }
    if (pedido.contains("chave")) {
      if (!pedido["chave"].is_string() || pedido["chave"].get<std::string>().empty() ||
          pedido["chave"].get<std::string>().size() > 77) {
        return "chave inválida";
      }
      if (criacao) corpo["chave"] = pedido["chave"];
    } else if (criacao) {
      return "chave é obrigatória";
    }
    if (pedido.contains("solicitacaoPagador")) {
      if (!pedido["solicitacaoPagador"].is_string() ||
          pedido["solicitacaoPagador"].get<std::string>().size() > 140) {
        return "solicitacaoPagador inválida";
      }
      corpo["solicitacaoPagador"] = pedido["solicitacaoPagador"];
    }
    return "";
  }

  TRespostaHttp Token(const TPedidoHttp& pedido) {
    auto campos = Formulario(pedido.Corpo);
    if (campos["grant_type"] != "client_credentials") {
      return Json(400, {{"error", "unsupported_grant_type"}});
    }
    std::string cliente = campos["client_id"];
    const std::string autorizacao = pedido.Cabecalho("authorization");
    if (autorizacao.rfind("Basic ", 0) == 0) {
      std::string credenciais;
      if (!TryDecodeBase64(autorizacao.substr(6), credenciais)) {
        return Json(401, {{"error", "invalid_client"}});
      }
      cliente = credenciais.substr(0, credenciais.find(':'));
    }
    if (cliente.empty()) return Json(401, {{"error", "invalid_client"}});
    const std::string token = "TOKEN-" + std::to_string(proximo_token++);
    tokens.insert(token);
    return Json(200, {{"access_token", token},
                      {"token_type", "Bearer"},
                      {"expires_in", 3600},
                      {"scope", "cob.read cob.write pix.read pix.write"}});
  }

  TRespostaHttp Criar(const std::string& txid, const json& pedido) {
    json corpo{{"calendario", {{"criacao", Agora()}, {"expiracao", 86400}}},
               {"txid", txid},
               {"revisao", 0}};
    const std::string erro = Mesclar(pedido, corpo, true);
    if (!erro.empty()) return Problema(400, "CobOperacaoInvalida", "Cobrança inválida.", erro);
    const std::string location = "127.0.0.1:" + std::to_string(porta) + "/qr/v2/" + txid;
    corpo["loc"] = {{"id", proximo_loc++}, {"location", location}, {"tipoCob", "cob"}};
    corpo["location"] = location;
    corpo["pixCopiaECola"] = "BRCODE-" + txid;
    TCobranca c;
    c.corpo = corpo;
    c.pagar_na_consulta = pagar_proxima;
    c.expirar_na_consulta = expirar_proxima;
    pagar_proxima.reset();
    expirar_proxima = false;
    cobrancas[txid] = c;
    ultima = txid;
    return Json(201, JsonCobranca(cobrancas[txid], false));
  }

  TRespostaHttp Revisar(TCobranca& c, const json& pedido) {
    if (c.status != "ATIVA") {
      return Problema(400, "CobOperacaoInvalida", "Cobrança inválida.",
                      "A cobrança não está ativa: " + c.status);
    }
    std::string novo_status;
    if (pedido.contains("status")) {
      if (pedido["status"] != "REMOVIDA_PELO_USUARIO_RECEBEDOR") {
        return Problema(400, "CobOperacaoInvalida", "Cobrança inválida.",
                        "status só pode ser REMOVIDA_PELO_USUARIO_RECEBEDOR");
      }
      novo_status = "REMOVIDA_PELO_USUARIO_RECEBEDOR";
    }
    json corpo = c.corpo;
    const std::string erro = Mesclar(pedido, corpo, false);
    if (!erro.empty()) return Problema(400, "CobOperacaoInvalida", "Cobrança inválida.", erro);
    corpo["revisao"] = corpo["revisao"].get<int>() + 1;
    c.corpo = corpo;
    if (!novo_status.empty()) c.status = novo_status;
    return Json(200, JsonCobranca(c, false));
  }

  TRespostaHttp Devolver(TPix& p, const std::string& id, const json& pedido) {
    const long long centavos = Centavos(pedido.value("valor", json()));
    if (centavos < 0) {
      return Problema(400, "DevolucaoInvalida", "Devolução inválida.",
                      "valor deve ser um valor positivo com duas casas decimais");
    }
    const json natureza_pedida = pedido.value("natureza", json("ORIGINAL"));
    const std::string natureza =
        natureza_pedida.is_string() ? natureza_pedida.get<std::string>() : "";
    if (natureza != "ORIGINAL" && natureza != "RETIRADA") {
      return Problema(400, "DevolucaoInvalida", "Devolução inválida.", "natureza inválida");
    }
    auto existente = std::find_if(p.devolucoes.begin(), p.devolucoes.end(),
                                  [&](const TDevolucao& d) { return d.id == id; });
    // The same id again answers the refund already made; one that was not
    // done may be asked for again.
    if (existente != p.devolucoes.end() && existente->devolvida) {
      return Json(201, JsonDevolucao(*existente, existente->consultada));
    }
    long long devolvido = 0;
    for (const auto& d : p.devolucoes) {
      if (d.devolvida && d.id != id) devolvido += d.centavos;
    }
    if (devolvido + centavos > p.centavos) {
      return Problema(400, "DevolucaoInvalida", "Devolução inválida.",
                      "valor acima do que resta do PIX");
    }
    std::string descricao;
    if (pedido.contains("descricao")) {
      if (!pedido["descricao"].is_string() || pedido["descricao"].get<std::string>().size() > 140) {
        return Problema(400, "DevolucaoInvalida", "Devolução inválida.", "descricao inválida");
      }
      descricao = pedido["descricao"].get<std::string>();
    }
    TDevolucao d;
    d.id = id;
    char rtr[16];
    std::snprintf(rtr, sizeof rtr, "%011d", proximo_e2e++);
    d.rtr_id = "D00000000" + Agora("%Y%m%d%H%M") + rtr;
    d.centavos = centavos;
    d.natureza = natureza;
    d.descricao = descricao;
    d.solicitacao = Agora();
    if (!devolucoes_programadas.empty()) {
      d.devolvida = devolucoes_programadas.front();
      devolucoes_programadas.pop_front();
    }
    if (existente != p.devolucoes.end()) {
      *existente = d;
    } else {
      p.devolucoes.push_back(d);
    }
    return Json(201, JsonDevolucao(d, false));
  }

  TRespostaHttp ConsultarDevolucao(TPix& p, const std::string& id) {
    for (auto& d : p.devolucoes) {
      if (d.id == id) {
        d.consultada = true;
        return Json(200, JsonDevolucao(d, true));
      }
    }
    return Problema(404, "DevolucaoNaoEncontrada", "Devolução não encontrada.",
                    "Nenhuma devolução " + id + " para o PIX " + p.e2e);
  }

  TRespostaHttp Rotear(const TPedidoHttp& pedido) {
    if (pedido.Caminho == "/oauth/token") {
      return pedido.Metodo == "POST" ? Token(pedido) : Json(405, {{"error", "use POST"}});
    }
    const std::string autorizacao = pedido.Cabecalho("authorization");
    if (autorizacao.rfind("Bearer ", 0) != 0 || tokens.count(autorizacao.substr(7)) == 0) {
      return Problema(401, "AcessoNegado", "Acesso negado.", "Token de acesso ausente ou inválido");
    }
    std::optional<json> corpo;
    if (pedido.Metodo == "PUT" || pedido.Metodo == "POST" || pedido.Metodo == "PATCH") {
      json documento = json::parse(pedido.Corpo, nullptr, false);
      if (documento.is_discarded() || !documento.is_object()) {
        return Problema(400, "RequisicaoInvalida", "Requisição inválida.",
                        "O corpo não é um objeto JSON");
      }
      corpo = std::move(documento);
    }
    const std::vector<std::string> partes = Partes(pedido.Caminho);
    const std::string& m = pedido.Metodo;
    if (partes.size() == 1 && partes[0] == "cob") {
      if (m != "POST") return Json(405, {{"error", "use POST"}});
      char txid[16];
      std::snprintf(txid, sizeof txid, "TX%08d", proximo_txid++);
      return Criar(txid, *corpo);
    }
    if (partes.size() == 2 && partes[0] == "cob") {
      const std::string& txid = partes[1];
      if (!Alfanumerico(txid, 1, 35)) {
        return Problema(400, "CobOperacaoInvalida", "Cobrança inválida.", "txid inválido");
      }
      auto achada = cobrancas.find(txid);
      if (m == "PUT") {
        if (achada != cobrancas.end()) {
          return Problema(409, "CobOperacaoInvalida", "Cobrança inválida.",
                          "Já existe uma cobrança com o txid " + txid);
        }
        return Criar(txid, *corpo);
      }
      if (achada == cobrancas.end()) {
        return Problema(404, "CobNaoEncontrado", "Cobrança não encontrada.",
                        "Nenhuma cobrança com o txid " + txid);
      }
      if (m == "GET") return Json(200, JsonCobranca(achada->second, true));
      if (m == "PATCH") return Revisar(achada->second, *corpo);
      return Json(405, {{"error", "use GET, PUT or PATCH"}});
    }
    if ((partes.size() == 2 || partes.size() == 4) && partes[0] == "pix" &&
        (partes.size() == 2 || partes[2] == "devolucao")) {
      auto achado = pix.find(partes[1]);
      if (achado == pix.end()) {
        return Problema(404, "PixNaoEncontrado", "Pix não encontrado.",
                        "Nenhum PIX com o endToEndId " + partes[1]);
      }
      if (partes.size() == 2) {
        return m == "GET" ? Json(200, JsonPix(achado->second)) : Json(405, {{"error", "use GET"}});
      }
      const std::string& id = partes[3];
      if (!Alfanumerico(id, 1, 35)) {
        return Problema(400, "DevolucaoInvalida", "Devolução inválida.", "id inválido");
      }
      if (m == "PUT") return Devolver(achado->second, id, *corpo);
      if (m == "GET") return ConsultarDevolucao(achado->second, id);
      return Json(405, {{"error", "use GET or PUT"}});
    }
    return Json(404, {{"error", "no such path: " + pedido.Caminho}});
  }
};

TProvedorPixSimulado::TProvedorPixSimulado(const std::filesystem::path& pasta,
                                           const std::filesystem::path& arquivo_log,
                                           TRelogioDispositivos relogio, int porta)
    : estado_(std::make_unique<TEstado>()), log_(arquivo_log) {
  estado_->relogio = std::move(relogio);
  const TArquivosCAStandIn arquivos = CriarCAStandIn(pasta, "pix");
  arquivo_ca_ = arquivos.CA;
  servidor_ = std::make_unique<TServidorHttpLocal>(
      porta, [this](const TPedidoHttp& pedido) { return Tratar(pedido); },
      TArquivosTLS{arquivos.Certificado, arquivos.Chave});
  std::lock_guard<std::mutex> trava(estado_->mutex);
  estado_->porta = servidor_->Porta();
}

TProvedorPixSimulado::~TProvedorPixSimulado() { servidor_.reset(); }

bool TProvedorPixSimulado::Pagar(const std::optional<std::string>& e2e) {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  const bool repetido = e2e && (estado_->pix.count(*e2e) != 0 ||
                                (estado_->pagar_proxima && *estado_->pagar_proxima == e2e));
  if (repetido) return false;
  auto achada = estado_->cobrancas.find(estado_->ultima);
  if (achada != estado_->cobrancas.end() && achada->second.status == "ATIVA") {
    estado_->Pagar(achada->second, e2e);
  } else {
    estado_->pagar_proxima = e2e;
    estado_->expirar_proxima = false;
  }
  return true;
}

void TProvedorPixSimulado::Expirar() {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  auto achada = estado_->cobrancas.find(estado_->ultima);
  if (achada != estado_->cobrancas.end() && achada->second.status == "ATIVA") {
    achada->second.status = "REMOVIDA_PELO_PSP";
  } else {
    estado_->expirar_proxima = true;
    estado_->pagar_proxima.reset();
  }
}

void TProvedorPixSimulado::ProgramarDevolucao(bool devolvida) {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  estado_->devolucoes_programadas.push_back(devolvida);
}

int TProvedorPixSimulado::Porta() const { return servidor_->Porta(); }

std::string TProvedorPixSimulado::UrlBase() const {
  return "https://127.0.0.1:" + std::to_string(Porta());
}

TRespostaHttp TProvedorPixSimulado::Tratar(const TPedidoHttp& pedido) {
  std::lock_guard<std::mutex> trava(estado_->mutex);
  log_.Http(pedido.Metodo, pedido.Caminho,
            pedido.Caminho == "/oauth/token" ? FormularioMascarado(pedido.Corpo) : pedido.Corpo);
  return estado_->Rotear(pedido);
}

}  // namespace platform
