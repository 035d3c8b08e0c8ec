# Turns a file into a C++ source that registers it as a named resource.
# Usage: cmake -DNAME=TFORM1 -DINPUT=file -DOUTPUT=file.cpp -P EmbedResource.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
"#include \"platform/core/Resources.h\"\n\nnamespace {\n\nconst std::uint8_t data[] = {\n${bytes}\n};\n\n"
"const Core::ResourceRegistration registration(\"${NAME}\", data);\n\n}\n")
