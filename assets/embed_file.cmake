# Turns one file into a C++ byte array: cmake -DINPUT=<file> -DOUTPUT=<.inc> -DSYMBOL=<name> -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty; an embedded file needs at least one byte")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Short lines keep the generated file readable in an editor and in compiler messages.
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// ${name}, made at build time from the file in assets/.\nconstexpr unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n")
