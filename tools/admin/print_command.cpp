#include "tools/admin/print_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/services/automation_module.h"
#include "app/emission/printing/raw_spool.h"
#include "app/emission/printing/receipt_printer.h"
#include "platform/spool/folder_spool.h"
#include "platform/text_utils.h"

namespace admin {

namespace {

namespace fs = std::filesystem;

struct TPrintOptions {
  std::string WorkDir;
  std::string File;
  bool Header = false;
  std::optional<std::string> Printer;
  std::optional<std::string> Model;
  std::string Station = "CAIXA01";
  std::string Devices;  // WorkDir + "/devices" when empty
};

int Usage(const std::string& Why) {
  std::fprintf(stderr,
               "balcora-admin: %s\n"
               "usage: balcora-admin print WORKDIR FILE [--header] [--printer NAME] [--model N]\n"
               "                           [--station NAME] [--devices DIR]\n",
               Why.c_str());
  return 2;
}

std::optional<TPrintOptions> Parse(const std::vector<std::string>& Args, std::string& Error) {
  TPrintOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    auto value = [&](std::string& Out) {
      if (i + 1 >= Args.size()) {
        Error = arg + " needs a value";
        return false;
      }
      Out = Args[++i];
      return true;
    };
    std::string text;
    if (arg == "--header") {
      options.Header = true;
    } else if (arg == "--printer") {
      if (!value(text)) return std::nullopt;
      options.Printer = text;
    } else if (arg == "--model") {
      if (!value(text)) return std::nullopt;
      options.Model = text;
    } else if (arg == "--station") {
      if (!value(options.Station)) return std::nullopt;
    } else if (arg == "--devices") {
      if (!value(options.Devices)) return std::nullopt;
    } else if (arg.starts_with("--")) {
      Error = "unknown option " + arg;
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    Error = "print takes a working folder and a file";
    return std::nullopt;
  }
  options.WorkDir = positional[0];
  options.File = positional[1];
  if (options.Devices.empty()) options.Devices = (fs::path(options.WorkDir) / "devices").string();
  return options;
}

// The dialogs of a print job (the printer not found, a refused job) are
// written to standard error and answered as closed.
class TStderrDialogs : public app::TDialogService {
 public:
  app::TDialogAnswer Show(const app::TDialogRequest& Request) override {
    std::string text;
    for (const std::string& line : Request.Texts) {
      if (line.empty() || line == "* * *") continue;
      text += (text.empty() ? "" : " ") + line;
    }
    std::fprintf(stderr, "balcora-admin: %s\n", text.c_str());
    return app::TDialogAnswer::Escape();
  }
};

int Print(const TPrintOptions& Options) {
  std::error_code error;
  if (!fs::is_regular_file(fs::path(Options.WorkDir) / "path.dat", error)) {
    std::fprintf(stderr, "balcora-admin: %s is not a workstation's working folder\n",
                 Options.WorkDir.c_str());
    return 1;
  }
  const std::vector<std::string> lines = platform::DividirLinhas(app::Ler_Arquivo(Options.File));

  TStderrDialogs dialogs;
  app::TDialogServiceScope dialogs_scope(dialogs);
  platform::TSpoolPasta devices(Options.Devices);
  platform::TSpoolSinkScope spool_scope(devices);
  app::DefinirNomeDoComputador(Options.Station);

  app::Tdm data(app::TDataModuleOptions{.WorkingFolder = Options.WorkDir});
  data.DataModuleCreate();
  if (!data.Report().SharedDatabaseOpen) {
    std::fprintf(stderr, "balcora-admin: the shop's database cannot be opened: %s\n",
                 data.Report().SharedDatabaseError.c_str());
    return 1;
  }
  app::Tdmbalc automation(app::OpcoesDoTdm(data));
  automation.DataModuleCreate();

  const bool spooled =
      Options.Printer || Options.Model
          ? app::Imprimir_Linhas(lines, Options.Printer.value_or(""), Options.Model.value_or(""))
          : app::Imprimir_Com_Cabecalho(lines, Options.Header);
  if (!spooled) return 1;
  std::printf("spooled %s\n", devices.UltimoArquivo().c_str());
  return 0;
}

}  // namespace

int RunPrint(const std::vector<std::string>& Args) {
  std::string error;
  const auto options = Parse(Args, error);
  if (!options) return Usage(error);
  return Print(*options);
}

}  // namespace admin
