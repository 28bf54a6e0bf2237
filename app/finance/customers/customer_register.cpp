#include "app/finance/customers/customer_register.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/base/app_errors.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/files/data_folder.h"
#include "app/core/services/document_counters.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/customer_rules.h"

namespace app {

namespace {

// Draws before giving up (other workstations adding customers meanwhile).
constexpr int kSorteios = 5;

int MaiorCodigo(Tdm& dm) {
  const std::string maior = TConsulta(dm.dbdados).Texto({"select max(codigo) from cliente", {}});
  return maior.empty() ? 0 : std::stoi(maior);
}

bool CodigoUsado(Tdm& dm, int Codigo) {
  return TConsulta(dm.dbdados)
      .Existe(
          {"select codigo from cliente where codigo=:codigo", {{"codigo", std::int64_t{Codigo}}}});
}

}  // namespace

int ProximoCodigoCliente(Tdm& dm) {
  TContadores contadores(dm.dbdados);
  for (int tentativa = 0; tentativa < kSorteios; ++tentativa) {
    const int codigo = contadores.ProximoCodigoCliente();
    if (!CodigoUsado(dm, codigo)) return codigo;
    // Rows appended with the auto-increment (or a new shop's customer 1)
    // hold codes the counter has not passed: it goes past the highest.
    const int maior = MaiorCodigo(dm);
    EmTransacao(dm.dbdados, [&] {
      TConsulta c(dm.dbdados);
      const std::string atual = c.Texto({"select CLIENTES_Seq_Codigo from sistema", {}});
      if (atual.empty() || std::stoi(atual) < maior)
        c.Executar(
            {"update sistema set CLIENTES_Seq_Codigo=:maior", {{"maior", std::int64_t{maior}}}});
    });
  }
  throw std::runtime_error("Não foi possível obter um novo código de cliente.");
}

std::string FonesDosContatos(Tdm& dm, int Codigo) {
  TConsulta c(dm.dbdados);
  auto& q = c.Abrir({"select indice,fone from cli1 where codigo=:codigo order by indice",
                     {{"codigo", std::int64_t{Codigo}}}});
  std::string fones;
  for (; !q.Eof(); q.Next()) {
    auto& f = q.FieldByName("fone");
    fones += " " + (f.IsNull() ? std::string() : f.AsString());
  }
  q.Close();
  return fones;
}

void ReconstroiDados(Tdm& dm, int Codigo) {
  static const char* const kColunas[] = {
      "nome",   "fantasia", "endereco", "numero", "complemento", "bairro", "referencia", "cep",
      "cidade", "uf",       "cnpj",     "ie",     "fone",        "email",  "email_nfe"};
  std::vector<std::string> partes;
  {
    TConsulta c(dm.dbdados);
    auto& q =
        c.Abrir({"select * from cliente where codigo=:codigo", {{"codigo", std::int64_t{Codigo}}}});
    if (q.Eof()) return;
    for (const char* coluna : kColunas) {
      auto& f = q.FieldByName(coluna);
      partes.push_back(f.IsNull() ? std::string() : f.AsString());
    }
    q.Close();
  }
  const std::string dados = JuntaDados(partes) + FonesDosContatos(dm, Codigo);
  ExecutarEmTransacao(dm.dbdados, {"update cliente set dados=:dados where codigo=:codigo",
                                   {{"dados", dados}, {"codigo", std::int64_t{Codigo}}}});
}

std::string ArquivoNotaCliente(Tdm& dm, int Codigo) {
  return (std::filesystem::path(PastaDados(dm)) / "documentos" /
          ("cli_" + std::to_string(Codigo) + ".txt"))
      .string();
}

std::string LerNotaCliente(Tdm& dm, int Codigo) {
  std::ifstream arquivo(ArquivoNotaCliente(dm, Codigo), std::ios::binary);
  if (!arquivo) return {};
  std::ostringstream texto;
  texto << arquivo.rdbuf();
  return texto.str();
}

void GravarNotaCliente(Tdm& dm, int Codigo, const std::string& Texto) {
  const std::filesystem::path arquivo = ArquivoNotaCliente(dm, Codigo);
  std::error_code erro;
  std::filesystem::create_directories(arquivo.parent_path(), erro);
  // Written beside and renamed over: a failed write never leaves half a note.
  const std::filesystem::path novo = arquivo.string() + ".novo";
  {
    std::ofstream saida(novo, std::ios::binary | std::ios::trunc);
    saida << Texto;
    if (!saida) throw EInOutError("Não foi possível gravar o arquivo " + arquivo.string());
  }
  std::filesystem::rename(novo, arquivo, erro);
  if (erro) throw EInOutError("Não foi possível gravar o arquivo " + arquivo.string());
}

std::string SemAcentos(const std::string& Texto) {
  std::string saida;
  std::size_t inicio = 0;
  for (;;) {
    const auto aspa = Texto.find('\'', inicio);
    saida += RemoveAcentos(
        Texto.substr(inicio, aspa == std::string::npos ? std::string::npos : aspa - inicio));
    if (aspa == std::string::npos) return saida;
    saida += '\'';
    inicio = aspa + 1;
  }
}

void EnviarParticipante(const TCadastro_cliente& Cadastro) {
  const char* compartilhar = std::getenv("BALCORA_VENDOR_SHARE");
  if (compartilhar != nullptr && std::string(compartilhar) == "0") return;
  auto& enviar = LigacoesClientes().Enviar_Cadastro_Participante;
  if (!enviar) return;
  try {
    enviar(Cadastro);
  } catch (const std::exception&) {
    // The register's answer is not used; a failure changes nothing here.
  }
}

bool CepValido(const std::string& Cep) {
  std::string d;
  for (std::size_t i = 0; i < Cep.size(); ++i) {
    const char c = Cep[i];
    if (c >= '0' && c <= '9')
      d += c;
    else if (!(c == '-' && i == 5))
      return false;
  }
  return d.size() == 8;
}

std::string TextoDaColuna(rovida::TROVIDATable& Tabela, const char* Coluna) {
  auto* f = Tabela.FindField(Coluna);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

bool TemIndice(rovida::TROVIDATable& Tabela, const std::string& Nome) {
  std::vector<std::string> nomes;
  Tabela.GetIndexNames(nomes);
  std::string procurado = Nome;
  std::transform(procurado.begin(), procurado.end(), procurado.begin(), ::tolower);
  for (auto n : nomes) {
    std::transform(n.begin(), n.end(), n.begin(), ::tolower);
    if (n == procurado) return true;
  }
  return false;
}

}  // namespace app
