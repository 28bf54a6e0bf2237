#include "app/finance/customers/customer_rules.h"

#include <cstdio>

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/lookups/filter_text.h"

namespace app {

namespace {

std::string Apara(const std::string& Texto) {
  const auto inicio = Texto.find_first_not_of(' ');
  if (inicio == std::string::npos) return {};
  return Texto.substr(inicio, Texto.find_last_not_of(' ') - inicio + 1);
}

// A part of a query string, percent-encoded but for letters, digits and
// "-._~".
std::string Codifica(const std::string& Texto) {
  static const char* kHex = "0123456789ABCDEF";
  std::string saida;
  for (const unsigned char c : Texto) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      saida += static_cast<char>(c);
    } else if (c == ' ') {
      saida += '+';
    } else {
      saida += '%';
      saida += kHex[c >> 4];
      saida += kHex[c & 15];
    }
  }
  return saida;
}

constexpr const char* kMapas = "https://www.google.com/maps?q=";

}  // namespace

std::string NumeroCartaoCliente(int Codigo, platform::TDateTime Agora) {
  const auto p = platform::DecodeDateTime(Agora);
  char momento[32];
  std::snprintf(momento, sizeof momento, "%02d%02d%d", p.year % 100, p.day, p.millisecond);
  const std::string doze = "54" + ZerosEsquerda(std::stoll(momento), 5) + ZerosEsquerda(Codigo, 5);
  return doze + DigitoEAN13(doze);
}

std::string DobraAspas(const std::string& Texto) {
  std::string saida;
  for (const char c : Texto) {
    saida += c;
    if (c == '\'') saida += '\'';
  }
  return saida;
}

std::string Montar_Filtro_Clientes(const std::string& Filtro, bool Cliente, bool Fornecedor,
                                   const std::string& Busca) {
  std::string f = Filtro.empty() ? "codigo>0" : Filtro;
  if (Cliente) f += " and (cliente=true)";
  if (Fornecedor) f += " and (fornecedor=true)";
  if (!Busca.empty()) {
    const std::string t = DobraAspas(PadraoBusca(Busca));
    const std::string s = DobraAspas(Busca);
    f += " and ((TEXTSEARCH('%" + t + "%' IN nome)) or (TEXTSEARCH('%" + t +
         "%' IN fantasia)) or (TEXTSEARCH('%" + t + "%' IN dados)) or (dados like '%" + s + "%'))";
  }
  return f;
}

std::string FiltroBuscaConsulta(const std::string& Busca, bool OrdemCodigo) {
  std::string f = "cliente=true";
  if (Busca.empty()) return f;
  if (OrdemCodigo) {
    long long codigo = 0;
    bool numero = Busca.size() <= 9;
    for (const char c : Busca)
      if (c < '0' || c > '9') numero = false;
    if (numero) codigo = std::stoll(Busca);
    // Suppliers that are not customers stay out under the code too.
    return f + " and codigo=" + std::to_string(codigo);
  }
  const std::string t = DobraAspas(PadraoBusca(Busca));
  return f + " and ((TEXTSEARCH('%" + t + "%' IN nome)) or (TEXTSEARCH('%" + t +
         "%' IN fantasia)) or (TEXTSEARCH('%" + t + "%' IN dados)) or (dados like '%" + t + "%'))";
}

std::string JuntaDados(const std::vector<std::string>& Partes) {
  std::string texto;
  for (std::size_t i = 0; i < Partes.size(); ++i) {
    if (i > 0) texto += ' ';
    texto += Partes[i];
  }
  return texto;
}

std::string FiltroDoDialogo(const TCriteriosFiltro& c) {
  std::string f = "codigo>0 ";
  const auto comeca = [&](const char* coluna, const std::string& texto) {
    if (!texto.empty()) f += std::string(" and ") + coluna + " like '" + DobraAspas(texto) + "%'";
  };
  const auto contem = [&](const char* coluna, const std::string& texto) {
    if (!texto.empty()) f += std::string(" and ") + coluna + " like '%" + DobraAspas(texto) + "%'";
  };
  comeca("fantasia", c.fantasia);
  comeca("nome", c.nome);
  comeca("bairro", c.bairro);
  comeca("cidade", c.cidade);
  comeca("uf", c.uf);
  // The register keeps the e-mail in `email`.
  contem("email", c.email);
  contem("fone", c.fone);
  if (c.clientes) f += " and cliente=true";
  if (c.fornecedores) f += " and fornecedor=true";
  if (!c.busca.empty())
    f += " and upper(nome+fantasia+endereco+bairro+cidade+fone+email+cnpj+ie+referencia+dados) "
         "like '%" +
         DobraAspas(c.busca) + "%'";
  return f;
}

std::string LinkMapa(const std::vector<std::string>& Partes) {
  bool vazio = true;
  for (const auto& p : Partes)
    if (!Apara(p).empty()) vazio = false;
  if (vazio) return {};
  std::string link = kMapas;
  for (std::size_t i = 0; i + 1 < Partes.size(); ++i) {
    const std::string p = Apara(Partes[i]);
    if (!p.empty()) link += Codifica(p) + ",";
  }
  if (!Partes.empty()) link += Codifica(Apara(Partes.back()));
  return link;
}

}  // namespace app
