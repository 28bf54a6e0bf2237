#include "platform/devices/payment_agent_stand_in.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace platform {

using nlohmann::json;

namespace {

// The members of the agent's answer, in the order the client reads them.
const char* const kMembros[] = {"idPayer",
                                "operationType",
                                "companyId",
                                "storeId",
                                "terminalId",
                                "transactionDateTime",
                                "value",
                                "paymentType",
                                "paymentMethod",
                                "paymentMethodSubType",
                                "installments",
                                "statusTransaction",
                                "rejectionInfo",
                                "acquirer",
                                "flag",
                                "thirdPartyId",
                                "authorizerId",
                                "documentNumber",
                                "reducedShopPaymentReceipt",
                                "reducedCustomerPaymentReceipt",
                                "acquirerCNPJ"};

std::optional<json> Analisar(const std::string& corpo) {
  json documento = json::parse(corpo, nullptr, false);
  if (documento.is_discarded() || !documento.is_object()) return std::nullopt;
  return documento;
}

std::string Texto(const json& objeto, const char* membro) {
  const auto achado = objeto.find(membro);
  if (achado == objeto.end() || !achado->is_string()) return "";
  return achado->get<std::string>();
}

// A scripted member's text as a JSON value.
json ValorMembro(const std::string& nome, const std::string& texto) {
  if (texto == "null") return nullptr;
  if (nome == "value") {
    json numero = json::parse(texto, nullptr, false);
    if (!numero.is_discarded() && numero.is_number()) return numero;
  }
  return texto;
}

}  // namespace

struct TAgentePagamentoSimulado::TTransacao {
  int pendentes = 0;
  json resposta;
};

TAgentePagamentoSimulado::TAgentePagamentoSimulado(const std::filesystem::path& arquivo_log,
                                                   TRelogioDispositivos relogio, int porta)
    : log_(arquivo_log), relogio_(std::move(relogio)), porta_(porta) {
  Ligar();
}

TAgentePagamentoSimulado::~TAgentePagamentoSimulado() { Desligar(); }

void TAgentePagamentoSimulado::Programar(const TRoteiroAgente& roteiro) {
  std::lock_guard<std::mutex> trava(mutex_);
  roteiros_.push_back(roteiro);
}

void TAgentePagamentoSimulado::ProgramarPendente(int consultas) {
  std::lock_guard<std::mutex> trava(mutex_);
  pendentes_proximo_ = consultas;
}

void TAgentePagamentoSimulado::Desligar() {
  std::unique_ptr<TServidorHttpLocal> servidor;
  {
    std::lock_guard<std::mutex> trava(mutex_);
    servidor = std::move(servidor_);
  }
  // Stopped outside the lock: its thread may be waiting for it.
  servidor.reset();
}

void TAgentePagamentoSimulado::Ligar() {
  std::lock_guard<std::mutex> trava(mutex_);
  if (servidor_) return;
  servidor_ = std::make_unique<TServidorHttpLocal>(
      porta_, [this](const TPedidoHttp& pedido) { return Tratar(pedido); });
  porta_ = servidor_->Porta();
}

bool TAgentePagamentoSimulado::Ligado() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return servidor_ != nullptr;
}

int TAgentePagamentoSimulado::Porta() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return porta_;
}

TRespostaHttp TAgentePagamentoSimulado::Tratar(const TPedidoHttp& pedido) {
  std::lock_guard<std::mutex> trava(mutex_);
  std::string corpo_log = pedido.Corpo;
  if (pedido.Caminho == "/Client/login" && !pedido.Corpo.empty()) {
    // The password never reaches the log.
    std::optional<json> documento = Analisar(pedido.Corpo);
    if (documento) {
      if (documento->contains("password")) (*documento)["password"] = "***";
      corpo_log = documento->dump();
    } else {
      corpo_log = "(invalid JSON, " + std::to_string(pedido.Corpo.size()) + " bytes)";
    }
  }
  log_.Http(pedido.Metodo, pedido.Caminho, corpo_log);

  const bool post = pedido.Metodo == "POST";
  if (pedido.Caminho == "/Client/login") {
    return post ? Login(pedido) : RespostaErroJson(405, "use POST");
  }
  if (pedido.Caminho == "/Client/request") {
    return post ? Requisicao(pedido) : RespostaErroJson(405, "use POST");
  }
  if (pedido.Caminho == "/Client/response") {
    return pedido.Metodo == "GET" ? Consulta() : RespostaErroJson(405, "use GET");
  }
  return RespostaErroJson(404, "no such path: " + pedido.Caminho);
}

TRespostaHttp TAgentePagamentoSimulado::Login(const TPedidoHttp& pedido) {
  const std::optional<json> documento = Analisar(pedido.Corpo);
  if (!documento) return RespostaErroJson(400, "the body is not a JSON object");
  const std::string email = Texto(*documento, "email");
  if (email.empty()) return RespostaErroJson(400, "email is missing");
  if (!documento->contains("password") || !(*documento)["password"].is_string()) {
    return RespostaErroJson(400, "password is missing");
  }
  TRespostaHttp r;
  r.Corpo = json{{"email", email}}.dump();
  return r;
}

TRespostaHttp TAgentePagamentoSimulado::Requisicao(const TPedidoHttp& pedido) {
  const std::optional<json> documento = Analisar(pedido.Corpo);
  if (!documento) return RespostaErroJson(400, "the body is not a JSON object");
  const std::string comando = Texto(*documento, "command");
  const bool pagamento = comando == "payment";
  json valor;
  if (pagamento) {
    const auto achado = documento->find("value");
    if (achado == documento->end() || !achado->is_number() || achado->get<double>() <= 0.0) {
      return RespostaErroJson(400, "value must be a positive number");
    }
    valor = *achado;
  } else if (comando == "cancellment") {
    if (Texto(*documento, "idPayer").empty()) return RespostaErroJson(400, "idPayer is missing");
  } else {
    return RespostaErroJson(400, "unknown command: " + comando);
  }

  TRoteiroAgente roteiro;
  if (!roteiros_.empty()) {
    roteiro = roteiros_.front();
    roteiros_.pop_front();
  }
  json resposta = json::object();
  for (const char* membro : kMembros) resposta[membro] = "";
  resposta["transactionDateTime"] = FormatarInstante(relogio_(), "%d/%m/%Y %H:%M:%S");
  resposta["rejectionInfo"] = nullptr;
  if (pagamento) {
    resposta["operationType"] = "PAYMENT";
    resposta["value"] = valor;
    for (const char* membro :
         {"paymentMethod", "paymentType", "paymentMethodSubType", "documentNumber"}) {
      resposta[membro] = Texto(*documento, membro);
    }
    resposta["installments"] = "1";
  } else {
    const std::string id = Texto(*documento, "idPayer");
    resposta["operationType"] = "CANCELLATION";
    resposta["idPayer"] = id;
    resposta["authorizerId"] = Texto(*documento, "authorizerId");
    const auto aprovado = valores_aprovados_.find(id);
    if (aprovado != valores_aprovados_.end()) resposta["value"] = json::parse(aprovado->second);
  }
  if (roteiro.Aprovar) {
    if (pagamento) {
      char nsu[16];
      std::snprintf(nsu, sizeof nsu, "%06d", proximo_nsu_++);
      resposta["idPayer"] = nsu;
      resposta["authorizerId"] = "123456";
    }
    resposta["statusTransaction"] = pagamento ? "APPROVED" : "CANCELLED";
    resposta["acquirer"] = "REDE";
    resposta["flag"] = "VISA";
  } else {
    resposta["statusTransaction"] = "REJECTED";
    resposta["rejectionInfo"] = roteiro.Motivo;
  }
  for (const auto& [nome, texto] : roteiro.Membros) resposta[nome] = ValorMembro(nome, texto);
  const std::string id =
      resposta["idPayer"].is_string() ? resposta["idPayer"].get<std::string>() : "";
  resposta["reducedShopPaymentReceipt"] =
      roteiro.Membros.count("reducedShopPaymentReceipt")
          ? resposta["reducedShopPaymentReceipt"]
          : json(roteiro.Aprovar ? "VIA ESTABELECIMENTO NSU " + id : "");
  resposta["reducedCustomerPaymentReceipt"] =
      roteiro.Membros.count("reducedCustomerPaymentReceipt")
          ? resposta["reducedCustomerPaymentReceipt"]
          : json(roteiro.Aprovar ? "VIA CLIENTE NSU " + id : "");
  if (pagamento && resposta["statusTransaction"] == "APPROVED") {
    valores_aprovados_[id] = resposta["value"].dump();
  }

  atual_ = std::make_unique<TTransacao>();
  atual_->pendentes = pendentes_proximo_;
  atual_->resposta = std::move(resposta);
  pendentes_proximo_ = 0;
  TRespostaHttp r;
  r.Corpo = json{{"status", "received"}}.dump();
  return r;
}

TRespostaHttp TAgentePagamentoSimulado::Consulta() {
  TRespostaHttp r;
  if (!atual_) {
    r.Corpo = "{}";
    return r;
  }
  if (atual_->pendentes > 0) {
    --atual_->pendentes;
    json pendente = atual_->resposta;
    pendente["statusTransaction"] = "PENDING";
    pendente["rejectionInfo"] = nullptr;
    for (const char* membro : {"idPayer", "authorizerId", "reducedShopPaymentReceipt",
                               "reducedCustomerPaymentReceipt"}) {
      if (pendente["operationType"] == "PAYMENT") pendente[membro] = "";
    }
    r.Corpo = pendente.dump();
    return r;
  }
  r.Corpo = atual_->resposta.dump();
  return r;
}

}  // namespace platform
