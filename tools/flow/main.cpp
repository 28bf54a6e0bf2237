// balcora-flow: drives the workstation of a working folder headless, step
// by step from a script, and prints what its dialogs show.
//
//   balcora-flow --workdir DIR [--clock "YYYY-MM-DD HH:MM:SS"] [--station NAME]
//                [--devices DIR] [--no-startup] SCRIPT|-
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/flow/flow_reports.h"
#include "tools/flow/flow_runner.h"
#include "tools/flow/flow_script.h"

namespace {

constexpr const char* kUso =
    "usage: balcora-flow --workdir DIR [--clock \"YYYY-MM-DD HH:MM:SS\"] [--station NAME] "
    "[--devices DIR] "
    "[--no-startup] SCRIPT|-";

int Uso(const std::string& Motivo) {
  std::cout << Motivo << "\n" << kUso << "\n";
  return flow::kSaidaPassoImpossivel;
}

}  // namespace

int main(int argc, char** argv) {
  flow::TOpcoesRoteiro opcoes;
  std::string script;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto valor = [&](std::string& Destino) {
      if (i + 1 >= args.size()) return false;
      Destino = args[++i];
      return true;
    };
    if (a == "--workdir") {
      if (!valor(opcoes.PastaTrabalho)) return Uso("--workdir takes a folder");
    } else if (a == "--clock") {
      if (!valor(opcoes.Relogio)) return Uso("--clock takes \"YYYY-MM-DD HH:MM:SS\"");
    } else if (a == "--station") {
      if (!valor(opcoes.Estacao) || opcoes.Estacao.empty()) return Uso("--station takes a name");
    } else if (a == "--devices") {
      if (!valor(opcoes.Dispositivos)) return Uso("--devices takes a folder");
    } else if (a == "--no-startup") {
      opcoes.SemInicio = true;
    } else if (a.size() > 1 && a.rfind("--", 0) == 0) {
      return Uso("unknown option " + a);
    } else if (script.empty()) {
      script = a;
    } else {
      return Uso("one script only");
    }
  }
  if (opcoes.PastaTrabalho.empty()) return Uso("--workdir is required");
  if (script.empty()) return Uso("a script (or - for standard input) is required");

  std::ifstream arquivo;
  if (script != "-") {
    arquivo.open(script, std::ios::binary);
    if (!arquivo) {
      std::cout << "line 0: cannot read " << script << "\n";
      return flow::kSaidaPassoImpossivel;
    }
  }
  flow::TErroScript erro;
  const auto passos = flow::LerScript(script == "-" ? std::cin : arquivo, erro);
  if (erro.Linha != 0) {
    std::cout << "line " << erro.Linha << ": " << erro.Motivo << "\n";
    return flow::kSaidaPassoImpossivel;
  }
  int saida = flow::kSaidaOk;
  {
    flow::RegistrarMotorDeRelatorios();
    flow::TRoteiro roteiro(opcoes, std::cout);
    saida = roteiro.Executar(passos);
  }
  std::cout.flush();
  return saida;
}
