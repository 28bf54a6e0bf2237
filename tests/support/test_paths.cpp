/*
 * Defines the folder arrays by joining adjacent literals at compile time: a source path of "/src"
 * gives "/src/tests/fixtures". The header's extern declarations are what let other files link to
 * these const arrays.
 */
#include "tests/support/test_paths.h"

const char balcora_test_source_dir[] = BALCORA_PATH_SOURCE;
const char balcora_test_fixtures_dir[] = BALCORA_PATH_SOURCE "/tests/fixtures";
const char balcora_test_resources_dir[] = BALCORA_PATH_SOURCE "/resources";
const char balcora_test_binary_dir[] = BALCORA_BINARY_DIR;
const char balcora_test_tools_dir[] = BALCORA_BINARY_DIR "/tools";
