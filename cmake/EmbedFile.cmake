# Turns one file into a C++ source that registers its bytes as a named
# resource of a library (run by kv_embed_resources at build time).
file(READ ${IN} _hex HEX)
get_filename_component(_name ${IN} NAME_WE)
get_filename_component(_file ${IN} NAME)
string(MAKE_C_IDENTIFIER "${_file}" _id)
string(LENGTH "${_hex}" _len)
math(EXPR _size "${_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" _bytes "${_bytes}")
file(WRITE ${OUT}
"// Generated from ${_file}; do not edit.\n"
"#include \"platform/rtl/Resources.h\"\n"
"namespace {\n"
"const unsigned char data_${_id}[] = {\n${_bytes}0x00};\n"
"struct Registrar_${_id} {\n"
"  Registrar_${_id}() { RegisterResource(\"${MODULE}\", \"${_name}\", \"${_file}\", data_${_id}, ${_size}); }\n"
"  ~Registrar_${_id}() { UnregisterResources(data_${_id}, data_${_id} + sizeof data_${_id}); }\n"
"} registrar_${_id};\n"
"}  // namespace\n")
