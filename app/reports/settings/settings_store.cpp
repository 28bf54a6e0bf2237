#include "app/reports/settings/settings_store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/core/data/data_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"

namespace app {

namespace {

// The secrets, "table.column" with the column as the schema writes it:
// the label each is sealed under.
const std::vector<std::string>& ColunasSecretas() {
  static const std::vector<std::string> colunas = {
      "confignf.senha",
      "confignf.nfce_token",
      "confignf.smtp_senha",
      "confignf.PAYER_Senha",
      "path.pix_proxy_senha",
      "path.pix_PSPShipay_SecretKey",
      "path.pix_PSPShipay_AccessKey",
      "path.pix_PSPBB_ClientSecret",
      "path.pix_PSPBB_DevKey",
      "path.pix_PSPBB_Senha",
      "path.pix_PSPItau_ClientSecret",
      "path.pix_PSPSantander_ConsumerSecret",
      "path.pix_PSPSantander_senhaPFX",
      "path.Pix_PSPSicredi_ClientSecret",
      "path.Pix_PSPPagSeguro_ClientSecret",
      "path.Pix_PSPGerencia_ClientSecret",
      "path.Pix_PSPBradesco_ClientSecret",
      "path.Pix_PSPBradesco_senhaPFX",
      "path.Pix_PSPPixPdv_Token",
      "path.Pix_PSPPixPdv_SecretKey",
      "path.Pix_PSPInter_ClientSecret",
      "path.Pix_PSPAilos_ClientSecret",
      "path.Pix_PSPMatera_ClientSecret",
      "path.Pix_PSPMatera_SecretKey",
      "path.Pix_PSPCielo_ClientSecret",
      "path.Pix_PSPMp_Token",
      "path.Pix_PSPGate_Api",
      "path.Pix_PSPGate_Key",
      "path.Pix_PSPBanri_ClientSecret",
      "path.Pix_PSPBanri_SenhaPFX",
  };
  return colunas;
}

std::string Minusculas(std::string Texto) {
  std::transform(Texto.begin(), Texto.end(), Texto.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Texto;
}

// The secret's label; empty for a column that is not a secret (columns
// are matched without regard to case).
std::string Rotulo(TTabelaConfig Tabela, const std::string& Coluna) {
  const std::string procurado = Minusculas(std::string(NomeTabela(Tabela)) + "." + Coluna);
  for (const auto& c : ColunasSecretas())
    if (Minusculas(c) == procurado) return c;
  return {};
}

std::string TextoDoCampo(const platform::TField& Campo) {
  if (Campo.IsNull()) return {};
  switch (Campo.DataType()) {
    case platform::TFieldType::ftBoolean: return Campo.AsBoolean() ? "True" : "False";
    case platform::TFieldType::ftFloat:
    case platform::TFieldType::ftCurrency: {
      char texto[40];
      std::snprintf(texto, sizeof texto, "%.12g", Campo.AsFloat());
      std::string s = texto;
      std::replace(s.begin(), s.end(), '.', ',');
      return s;
    }
    default: {
      std::string s = Campo.AsString();
      // Fixed-width columns keep their blanks on the right.
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    }
  }
}

rovida::TROVIDADatabase& BancoDe(Tdm& Dados, TTabelaConfig Tabela) {
  return Tabela == TTabelaConfig::Path ? Dados.dblocal : Dados.dbdados;
}

}  // namespace

const char* NomeTabela(TTabelaConfig Tabela) {
  switch (Tabela) {
    case TTabelaConfig::Sistema: return "sistema";
    case TTabelaConfig::Confignf: return "confignf";
    case TTabelaConfig::Path: return "path";
  }
  return "";
}

bool ColunaSecreta(TTabelaConfig Tabela, const std::string& Coluna) {
  return !Rotulo(Tabela, Coluna).empty();
}

void TGravacaoConfig::Definir(TTabelaConfig Tabela, const std::string& Coluna, TValorSQL Valor) {
  for (auto& [tabela, par] : FColunas)
    if (tabela == Tabela && Minusculas(par.first) == Minusculas(Coluna)) {
      par.second = std::move(Valor);
      return;
    }
  FColunas.push_back({Tabela, {Coluna, std::move(Valor)}});
}

bool TGravacaoConfig::Tem(TTabelaConfig Tabela) const {
  return std::any_of(FColunas.begin(), FColunas.end(),
                     [Tabela](const auto& c) { return c.first == Tabela; });
}

std::vector<TComandoSQL> TGravacaoConfig::Comandos(TTabelaConfig Tabela) const {
  TComandoSQL comando{std::string("update ") + NomeTabela(Tabela) + " set ", {}};
  int n = 0;
  for (const auto& [tabela, par] : FColunas) {
    if (tabela != Tabela) continue;
    const std::string marca = "p" + std::to_string(n);
    comando.sql += (n == 0 ? "" : ",") + par.first + "=:" + marca;
    comando.parametros.push_back({marca, par.second});
    ++n;
  }
  if (n == 0) return {};
  return {comando};
}

TArmazemConfig::TArmazemConfig(Tdm& Dados, std::string PastaTrabalho)
    : FDados(Dados), FSegredos(std::move(PastaTrabalho)) {}

TLinhaConfig TArmazemConfig::Ler(TTabelaConfig Tabela,
                                 const std::vector<std::string>& Colunas) const {
  TLinhaConfig linha;
  if (Colunas.empty()) return linha;
  std::string sql = "select ";
  for (std::size_t i = 0; i < Colunas.size(); ++i) sql += (i ? "," : "") + Colunas[i];
  sql += std::string(" from ") + NomeTabela(Tabela);
  TConsulta c(BancoDe(FDados, Tabela));
  auto& q = c.Abrir({sql, {}});
  for (std::size_t i = 0; i < Colunas.size(); ++i) {
    std::string texto = q.Eof() ? std::string() : TextoDoCampo(q.Fields(static_cast<int>(i)));
    if (ColunaSecreta(Tabela, Colunas[i]) && !texto.empty()) {
      try {
        texto = FSegredos.Abrir(texto, Rotulo(Tabela, Colunas[i]));
      } catch (const std::exception&) {
        // Sealed with another key: kept as stored, so a save that does not
        // retype it writes it back unchanged.
      }
    }
    linha[Colunas[i]] = std::move(texto);
  }
  q.Close();
  return linha;
}

std::string TArmazemConfig::LerColuna(TTabelaConfig Tabela, const std::string& Coluna) const {
  return Ler(Tabela, std::vector<std::string>{Coluna})[Coluna];
}

std::vector<TComandoSQL> TArmazemConfig::Selados(TTabelaConfig Tabela,
                                                 const TGravacaoConfig& Gravacao) const {
  auto comandos = Gravacao.Comandos(Tabela);
  for (auto& comando : comandos) {
    // The markers are p0, p1 ... in the order of the columns in the text.
    std::size_t pos = comando.sql.find(" set ") + 5;
    for (auto& p : comando.parametros) {
      const std::size_t fim = comando.sql.find("=:", pos);
      const std::string coluna = comando.sql.substr(pos, fim - pos);
      pos = comando.sql.find(',', fim);
      pos = pos == std::string::npos ? comando.sql.size() : pos + 1;
      if (!ColunaSecreta(Tabela, coluna)) continue;
      if (auto* texto = std::get_if<std::string>(&p.valor))
        if (!texto->empty() && !TSegredosLoja::Selado(*texto))
          *texto = FSegredos.Selar(*texto, Rotulo(Tabela, coluna));
    }
  }
  return comandos;
}

void TArmazemConfig::GravarBanco(const std::vector<TComandoSQL>& Comandos) const {
  if (Comandos.empty()) return;
  EmTransacao(FDados.dbdados, [&] {
    TConsulta c(FDados.dbdados);
    for (const auto& comando : Comandos) c.Executar(comando);
  });
}

void TArmazemConfig::Gravar(const TGravacaoConfig& Gravacao) const {
  std::vector<TComandoSQL> banco = Selados(TTabelaConfig::Sistema, Gravacao);
  for (auto& c : Selados(TTabelaConfig::Confignf, Gravacao)) banco.push_back(std::move(c));
  GravarBanco(banco);
  GravarLocal(Gravacao);
}

void TArmazemConfig::GravarLocal(const TGravacaoConfig& Gravacao) const {
  const auto local = Selados(TTabelaConfig::Path, Gravacao);
  if (!local.empty())
    EmTransacao(FDados.dblocal, [&] {
      TConsulta c(FDados.dblocal);
      for (const auto& comando : local) c.Executar(comando);
    });
}

}  // namespace app
