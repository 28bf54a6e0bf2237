// The DANFE renderer with the Qt engine, writing into a private folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fiscal/print/base/nfe_documents.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/danfe/danfe_rl.h"
#include "platform/report/qt_report_engine.h"
#include "tests/fiscal/print/base/print_model_fixtures.h"
#include "tests/fiscal/print/golden_files.h"
#include "tests/platform/report/pdf_tools.h"

namespace fiscal::teste {

// Base of the DANFE tests. The renderer is attached to docs from the start, so a test loads its
// files with Carregar and prints either through PDF() or through docs.
class DANFeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    motor = platform::report::CriarMotorRelatoriosQt();
    // Process id and test name together give each test its own folder, so tests running side by
    // side do not delete each other's files in TearDown.
    dir = std::filesystem::temp_directory_path() /
          ("balcora_danfe_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    danfe.Motor = motor.get();
    danfe.MostraPreview = false;
    danfe.SetPathPDF(dir.string() + "/");
    danfe.SetBalcNFe(&docs);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  TNFe& Carregar(const std::string& relativo) {
    TNFe& nfe = docs.NotasFiscais.New();
    LerFixture(nfe, relativo);
    return nfe;
  }

  // The PDF of the document, kept for a person to look at when
  // BALCORA_PDF_DIR is set.
  std::string PDF(TNFe& nfe, const std::string& nome_para_ver = {}) {
    danfe.ImprimirDANFEPDF(&nfe);
    if (!nome_para_ver.empty()) balcora_test::GuardarParaVer(danfe.ArquivoPDF(), nome_para_ver);
    return danfe.ArquivoPDF();
  }

  // Declared before the renderer so that engine and list outlive it: members are destroyed in
  // reverse order.
  std::unique_ptr<TRLMotor> motor;
  std::filesystem::path dir;
  TBalcNFeDocumentos docs;
  TBalcNFeDANFeRL danfe;
};

// The access key of print/nfe_muitos_itens.xml, digits only, as found in its barcode and PDF name.
inline const char* kChaveMuitosItens = "43240311222333000181550010000045671876543218";

}  // namespace fiscal::teste
