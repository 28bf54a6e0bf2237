// The transaction wrapper of script_transaction.h.
#pragma once

#include "engine/client/components/rovida_database.h"

namespace app {

template <typename F>
void EmTransacao(rovida::TROVIDADatabase& banco, F&& trabalho) {
  banco.StartTransaction();
  try {
    trabalho();
    banco.Commit(true);
  } catch (...) {
    // Rolled back here so that no lock stays held by a half-done write.
    if (banco.InTransaction()) {
      try {
        banco.Rollback();
      } catch (...) {
      }
    }
    throw;
  }
}

}  // namespace app
