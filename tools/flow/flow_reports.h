// The report engine of a run: the graphic forms (the stock listing and the
// like) are laid out by the program's engine, made on their first job so
// that a run that prints none starts no graphics.
#pragma once

namespace flow {

// Registered for the whole run.
void RegistrarMotorDeRelatorios();

}  // namespace flow
