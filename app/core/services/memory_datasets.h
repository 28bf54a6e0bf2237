// The in-memory datasets of the automation data module: scratch tables of
// many screens and the two settings tables, each a table of the engine's
// in-memory database named after the dataset.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rovida {
class TROVIDATable;
}

namespace app {

enum class TTipoCampoMemoria { Texto, Inteiro, Real, Data, Hora, Logico, Imagem };

struct TCampoMemoria {
  std::string nome;
  TTipoCampoMemoria tipo = TTipoCampoMemoria::Texto;
  int tamanho = 0;  // texts only
  bool calculado = false;  // shown by its display rule, not stored
};

// The fields of a dataset from "name:code,..." where the code is S<size>
// (text), I, F, D, T (time), B (flag) or G (picture); a leading C marks a
// calculated field.
std::vector<TCampoMemoria> CamposDeTexto(std::string_view definicao);

// The declared fields of a dataset of the module; EBalcException for an
// unknown name.
const std::vector<TCampoMemoria>& CamposDoDataSet(std::string_view nome);

// "confnf.xml" and "configetq.xml".
const std::vector<TCampoMemoria>& CamposConfNF();
const std::vector<TCampoMemoria>& CamposEtiquetadora();

// Makes the in-memory table (empty; an old one of the name goes) and
// returns it open.
std::unique_ptr<rovida::TROVIDATable> CriarTabelaMemoria(const std::string& nome,
                                                         const std::vector<TCampoMemoria>& campos);
// Drops the in-memory table when it exists.
void ApagarTabelaMemoria(const std::string& nome);

}  // namespace app
