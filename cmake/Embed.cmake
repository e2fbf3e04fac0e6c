# Turns files into one constant byte array, back to back, in a C++ source.
#   cmake -D OUTPUT=out.cpp -D SYMBOL=name -D INPUTS="a|b|..." -P Embed.cmake
# defines tirm::<SYMBOL>[] and tirm::<SYMBOL>Size.
set(hex "")
string(REPLACE "|" ";" inputs "${INPUTS}")
foreach(input IN LISTS inputs)
  file(READ "${input}" part HEX)
  string(APPEND hex "${part}")
endforeach()
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from the asset files; do not edit.\n"
  "#include <cstddef>\n#include <cstdint>\n\nnamespace tirm {\n"
  "extern const uint8_t ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n"
  "const uint8_t ${SYMBOL}[] = {\n${bytes}\n};\n"
  "const std::size_t ${SYMBOL}Size = ${size};\n}  // namespace tirm\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
