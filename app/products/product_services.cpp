/*
 * Answers the product screens' requests for vendor look-ups, data folder files and camera pictures
 * with local or empty results. ServicosPadrao assembles the three services into the structure
 * through which the screens reach them. File errors and HTTP exceptions are not passed on: the
 * caller sees an empty string, a false or a copy that is not there.
 */
#include "app/products/product_services.h"

#include <filesystem>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/data_folder.h"
#include "platform/balc_exception.h"
#include "platform/balc_http.h"

namespace app {

namespace fs = std::filesystem;

TCadastro_prod TServicosFornecedorAusentes::Consultar_Produto_Servico(const std::string&) {
  return {};
}

// The message travels in obs of an otherwise default record; no dialog is shown here, unlike in
// Consultar_Historico_NCM.
TCadastro_prod TServicosFornecedorAusentes::Consultar_Descricao_Produto(const std::string&) {
  TCadastro_prod p;
  p.obs = "Produto não encontrado no servidor !";
  return p;
}

TNCM_CEST TServicosFornecedorAusentes::Consultar_Historico_NCM(const std::string&,
                                                               const std::string&,
                                                               const std::string&,
                                                               const std::string&) {
  Bipe();
  Alerta("O produto não possui histórico de NCM no servidor !", 0);
  return {};
}

std::vector<std::string> TServicosFornecedorAusentes::Consultar_CBenef(const std::string&) {
  return {};
}

std::vector<std::string> TServicosFornecedorAusentes::Consultar_ICMS_ST_Retido(const std::string&) {
  return {};
}

void TArquivosPastaLocal::Baixar_Arquivo_Servidor(const std::string& pasta,
                                                  const std::string& arquivo) {
  std::error_code erro;
  const fs::path origem = fs::path(FDados) / pasta / arquivo;
  const fs::path temp = fs::path(FTrabalho) / "temp";
  fs::create_directories(temp, erro);
  fs::copy_file(origem, temp / arquivo, fs::copy_options::overwrite_existing, erro);
}

bool TArquivosPastaLocal::Enviar_Arquivo_Servidor(const std::string& pasta,
                                                  const std::string& arquivo,
                                                  const std::string& local) {
  std::error_code erro;
  const fs::path destino = fs::path(FDados) / pasta;
  fs::create_directories(destino, erro);
  // Replaces a file of the same name. With erro passed in, a failed copy does not throw but makes
  // the result below false.
  fs::copy_file(local, destino / arquivo, fs::copy_options::overwrite_existing, erro);
  return !erro && fs::exists(destino / arquivo, erro);
}

std::string TCameraHTTP::Capturar(const std::string& endereco) {
  if (endereco.empty()) return {};
  platform::TBalcHTTP http;
  http.TimeOut = FTempo;
  try {
    const bool com_esquema = endereco.find("://") != std::string::npos;
    http.HTTPGet(com_esquema ? endereco : "http://" + endereco);
  } catch (const std::exception&) {
    return {};
  }
  // A 200 answer can still carry something else, such as an HTML page, so the bytes are checked
  // too.
  if (http.ResultCode() != 200 || !EhJPEG(http.RespData())) return {};
  return http.RespData();
}

// Tests only the two-byte start marker, not the rest of the picture. The casts matter where char
// is signed: the byte 0xFF would read as -1 and never equal 255.
bool EhJPEG(const std::string& bytes) {
  return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

// ParaJPEG stays empty here, so it must be tested before a call: calling an empty std::function
// throws.
TServicosProdutos ServicosPadrao(Tdm& dm) {
  TServicosProdutos s;
  s.fornecedor = std::make_unique<TServicosFornecedorAusentes>();
  s.arquivos = std::make_unique<TArquivosPastaLocal>(PastaDados(dm), dm.WorkingFolder());
  s.camera = std::make_unique<TCameraHTTP>();
  return s;
}

}  // namespace app
