// The folders the tests read, as the build gives them. They stay out of
// the test programs' compile lines (BALCORA_FIXTURES_DIR and the others name
// these arrays), so that a test's object does not depend on where the
// checkout lies and the compiler cache serves every checkout.
#pragma once

extern const char balcora_test_source_dir[];
extern const char balcora_test_fixtures_dir[];
extern const char balcora_test_resources_dir[];
extern const char balcora_test_binary_dir[];
extern const char balcora_test_tools_dir[];
