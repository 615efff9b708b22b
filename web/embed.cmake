# Builds files into a program: a C++ source holding each as one raw string
# (the pages' templates, the live page's host and its WebAssembly modules).
# Called as cmake -DOUTPUT=FILE.cpp -DNAMESPACE=web -DASSETS="kName=FILE;..."
# -P embed.cmake; vxweb_embed in web/CMakeLists.txt writes that rule.
set(source "// Made by web/embed.cmake.\nnamespace ${NAMESPACE} {\n")
foreach(asset ${ASSETS})
  string(REGEX MATCH "^([A-Za-z0-9_]+)=(.*)$" matched "${asset}")
  set(name "${CMAKE_MATCH_1}")
  file(READ "${CMAKE_MATCH_2}" text)
  string(FIND "${text}" ")vxweb\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${CMAKE_MATCH_2} holds the end mark of the raw string")
  endif()
  string(APPEND source "extern const char ${name}[];\nconst char ${name}[] = R\"vxweb(${text})vxweb\";\n")
endforeach()
string(APPEND source "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}" "${source}")
