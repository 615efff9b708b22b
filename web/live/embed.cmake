# Builds the live page's parts into vxweb: a C++ source holding each file as
# one raw string. Called as cmake -DOUTPUT=live_assets.cpp
# -DASSETS="kName=FILE;..." -P embed.cmake.
set(source "// Made by web/live/embed.cmake.\nnamespace web::live {\n")
foreach(asset ${ASSETS})
  string(REGEX MATCH "^([A-Za-z0-9_]+)=(.*)$" matched "${asset}")
  set(name "${CMAKE_MATCH_1}")
  file(READ "${CMAKE_MATCH_2}" text)
  string(FIND "${text}" ")vxweb_live\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${CMAKE_MATCH_2} holds the end mark of the raw string")
  endif()
  string(APPEND source "extern const char ${name}[];\nconst char ${name}[] = R\"vxweb_live(${text})vxweb_live\";\n")
endforeach()
string(APPEND source "}  // namespace web::live\n")
file(WRITE "${OUTPUT}" "${source}")
