// rovida: command-line harness of the database engine.
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/core/engine_error.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rovida COMMAND [ARGS]\n");
    return 2;
  }
  try {
    std::fprintf(stderr, "rovida: unknown command '%s'\n", argv[1]);
    return 2;
  } catch (const rovida::EROVIDAEngineError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
