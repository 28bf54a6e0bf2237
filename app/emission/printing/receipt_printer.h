// Print jobs on the receipt printer. Every job goes through the
// automation module's POS-printer component, whose port is the file
// "cupom.txt" of the working folder (rewritten by each job), and the file
// is then spooled raw (raw_spool.h). A job runs from the component's
// activation to the end of its spool, so jobs never interleave.
//
// The print operations return true when the job was spooled and false when
// the spooler did not take it (the operator was told why; "cupom.txt"
// keeps the job). Errors of the component and an unreadable print file are
// raised.
#pragma once

#include <string>
#include <vector>

namespace app {

// Model 99 means the workstation's model; numbers outside 0 to 10 leave
// the component's model as it was.
inline constexpr int kModeloDaEstacao = 99;

// Sets the component up for a job: port, model, normal-font columns, lines
// between receipts and code page, from the workstation's `path`.
void Configurar_Impressora_Cupom(int modelo);
// The component's code page from `path.IMPRESSORA_Nao_Fiscal_codigo`
// (0 to 6; other values keep the one it has).
void Configurar_Pagina_Codigo();

// The lines framed as a receipt on the workstation's receipt printer:
// initialisation, the company header when `cabecalho`, "=" rules around the
// lines, an empty line and the paper cut.
bool Imprimir_Com_Cabecalho(const std::vector<std::string>& linhas, bool cabecalho);
// The lines as they are (no frame, no initialisation, no cut) on the named
// printer with the given model; empty means the workstation's printer,
// model.
bool Imprimir_Linhas(const std::vector<std::string>& linhas, const std::string& impressora,
                     const std::string& modelo);
// The job itself, for callers that set the component up and build their
// own lines: activation, each line through the component, deactivation
// and the spool of "cupom.txt" to the printer (empty: the workstation's).
bool Imprimir_Trabalho(const std::vector<std::string>& linhas, const std::string& impressora);

// Cash drawer 1, and the full paper cut, through the receipt printer.
bool Abrir_Gaveta();
bool Cortar_Papel();

// The job file of the receipt printer: "cupom.txt" in the working folder.
std::string Arquivo_Cupom();

}  // namespace app
