/*
 * Keeps one report engine for the whole run and brings a renderer's PDF to the path the user
 * chose. The commands prepare the engine first, then hand GerarPDFEm a renderer and a callback
 * that prints. The renderer writes into a temporary folder and is then asked for the file's name,
 * so that file can be copied out.
 */
#include "tools/nfe/pdf_output.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "fiscal/print/base/band_report.h"
#include "platform/report/qt_report_engine.h"

namespace nfe_tool {

void PrepararMotorRelatorios() {
  // Registration passes only a raw pointer; the static owner keeps the engine alive after this
  // function returns.
  static std::unique_ptr<fiscal::TRLMotor> motor;
  if (!motor) {
    motor = platform::report::CriarMotorRelatoriosQt();
    fiscal::RegistrarMotorRelatorios(motor.get());
  }
}

int GerarPDFEm(fiscal::TBalcDFeReport& renderizador, const std::string& saida,
               const std::function<void()>& gerar) {
  namespace fs = std::filesystem;
  // Made absolute so that a bare "x.pdf" also has a parent folder to check.
  const fs::path destino = fs::absolute(saida);
  if (destino.has_parent_path() && !fs::is_directory(destino.parent_path())) {
    std::fprintf(stderr, "Pasta inexistente: %s\n", destino.parent_path().string().c_str());
    return 1;
  }
  std::string modelo = (fs::temp_directory_path() / "nfe_pdf_XXXXXX").string();
  // mkdtemp writes the final name over the X's, hence the writable string.
  if (mkdtemp(modelo.data()) == nullptr) {
    std::fprintf(stderr, "Não foi possível criar uma pasta temporária\n");
    return 1;
  }
  const fs::path pasta = modelo;
  // Removes the folder on every way out, also when `gerar` throws. The error_code form keeps the
  // destructor from throwing.
  struct TLimpar {
    fs::path p;
    ~TLimpar() {
      std::error_code e;
      fs::remove_all(p, e);
    }
  } limpar{pasta};
  renderizador.SetPathPDF(pasta.string() + "/");
  gerar();
  const std::string escrito = renderizador.ArquivoPDF();
  const auto fim = escrito.find('\n');
  // Takes the first line of the answer, without its line end: in "a.pdf\r\n" the break is at 6,
  // the '\r' before it takes one off, and 5 characters remain.
  const fs::path origem = fim == std::string::npos ? escrito : escrito.substr(0, fim - (escrito[fim - 1] == '\r'));
  std::error_code erro;
  // A copy also works when the temporary folder is on another file system, where a rename would
  // fail.
  fs::copy_file(origem, destino, fs::copy_options::overwrite_existing, erro);
  if (erro) {
    std::fprintf(stderr, "Não foi possível gravar o arquivo \"%s\"\n", destino.string().c_str());
    return 1;
  }
  return 0;
}

}  // namespace nfe_tool
