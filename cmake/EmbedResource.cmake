# Writes a C++ source holding a file's bytes as an array, so that a
# resource travels inside the program.
#   cmake -DIN=<file> -DOUT=<source> -DSYMBOL=<name> -DNAMESPACE=<ns> -P EmbedResource.cmake
file(READ "${IN}" _hex HEX)
string(LENGTH "${_hex}" _digits)
math(EXPR _size "${_digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){20})" "\\1\n" _bytes "${_bytes}")
file(WRITE "${OUT}.tmp" "// Generated from ${IN}; do not edit.\n#include <cstddef>\n\nnamespace ${NAMESPACE} {\n\nextern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Tamanho;\n\nconst unsigned char ${SYMBOL}[] = {\n${_bytes}0x00};\nconst std::size_t ${SYMBOL}Tamanho = ${_size};\n\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
