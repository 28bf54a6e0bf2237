// What the product screens ask of services other parts of the program
// provide: the vendor's look-ups (product by barcode or description, NCM
// history, fiscal benefit codes, retained ICMS-ST), the files of the
// data folder, and the network camera. Until the emission services are
// part of the program the stand-ins answer: the look-ups find nothing,
// the data folder is the local one (files are copied), and the camera is
// fetched over HTTP with a short time-out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/base/app_records.h"

namespace app {

class Tdm;

class TServicosFornecedor {
 public:
  virtual ~TServicosFornecedor() = default;
  virtual TCadastro_prod Consultar_Produto_Servico(const std::string& barra) = 0;
  virtual TCadastro_prod Consultar_Descricao_Produto(const std::string& descricao) = 0;
  // Empty NCM and CEST when there is no history or it was cancelled.
  virtual TNCM_CEST Consultar_Historico_NCM(const std::string& barra, const std::string& descricao,
                                            const std::string& ncm, const std::string& cest) = 0;
  // Lines "CODE|percent Qt.count".
  virtual std::vector<std::string> Consultar_CBenef(const std::string& barra) = 0;
  // Lines "rate|base", two decimals each.
  virtual std::vector<std::string> Consultar_ICMS_ST_Retido(const std::string& barra) = 0;
};

// Finds nothing: "O produto não possui histórico de NCM no servidor !" for
// the history, as when the vendor's service does not answer.
class TServicosFornecedorAusentes : public TServicosFornecedor {
 public:
  TCadastro_prod Consultar_Produto_Servico(const std::string& barra) override;
  TCadastro_prod Consultar_Descricao_Produto(const std::string& descricao) override;
  TNCM_CEST Consultar_Historico_NCM(const std::string& barra, const std::string& descricao,
                                    const std::string& ncm, const std::string& cest) override;
  std::vector<std::string> Consultar_CBenef(const std::string& barra) override;
  std::vector<std::string> Consultar_ICMS_ST_Retido(const std::string& barra) override;
};

// The files of the data folder ("imagens" and the like).
class TArquivosPastaDados {
 public:
  virtual ~TArquivosPastaDados() = default;
  // Copies folder/file into the working folder's "temp"; the caller checks
  // that the copy is there.
  virtual void Baixar_Arquivo_Servidor(const std::string& pasta, const std::string& arquivo) = 0;
  // Copies the local file to folder/name; true when it arrived.
  virtual bool Enviar_Arquivo_Servidor(const std::string& pasta, const std::string& arquivo,
                                       const std::string& local) = 0;
};

// The data folder on this machine's file system (a local session).
class TArquivosPastaLocal : public TArquivosPastaDados {
 public:
  TArquivosPastaLocal(std::string pasta_dados, std::string pasta_trabalho)
      : FDados(std::move(pasta_dados)), FTrabalho(std::move(pasta_trabalho)) {}
  void Baixar_Arquivo_Servidor(const std::string& pasta, const std::string& arquivo) override;
  bool Enviar_Arquivo_Servidor(const std::string& pasta, const std::string& arquivo,
                               const std::string& local) override;

 private:
  std::string FDados, FTrabalho;
};

// The network camera: the JPEG bytes of its current picture, empty when it
// does not answer within the time-out.
class TCamera {
 public:
  virtual ~TCamera() = default;
  virtual std::string Capturar(const std::string& endereco) = 0;
};

class TCameraHTTP : public TCamera {
 public:
  explicit TCameraHTTP(int tempo_limite_ms = 2000) : FTempo(tempo_limite_ms) {}
  std::string Capturar(const std::string& endereco) override;

 private:
  int FTempo;
};

// The services of the product screens.
struct TServicosProdutos {
  std::unique_ptr<TServicosFornecedor> fornecedor;
  std::unique_ptr<TArquivosPastaDados> arquivos;
  std::unique_ptr<TCamera> camera;
  // A picture (BMP, PNG, GIF or JPEG bytes) as a JPEG of that quality;
  // empty when it cannot be read. The program's picture library fills it;
  // without one only JPEG pictures are kept, as they are.
  std::function<std::string(const std::string& imagem, int qualidade)> ParaJPEG;
};

// The stand-ins over the shop of the data module.
TServicosProdutos ServicosPadrao(Tdm& dm);

// Whether the bytes are a JPEG picture.
bool EhJPEG(const std::string& bytes);

}  // namespace app
