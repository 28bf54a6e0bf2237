// The main data module's table components and queries by name, for the
// routines that must have them: a missing one is a programming error
// reported in the system's words.
#pragma once

namespace rovida {
class TROVIDAQuery;
class TROVIDATable;
}

namespace app {

class Tdm;

rovida::TROVIDATable& Componente(Tdm& dm, const char* nome);
rovida::TROVIDAQuery& ConsultaDoModulo(Tdm& dm, const char* nome);

}  // namespace app
