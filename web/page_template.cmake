# Builds page.html into the program: a C++ source holding it as one raw string.
# Called as cmake -DINPUT=page.html -DOUTPUT=page_template.cpp -P page_template.cmake.
file(READ "${INPUT}" page)
string(FIND "${page}" ")vxweb_page\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the end mark of the raw string")
endif()
file(WRITE "${OUTPUT}"
  "// Made from web/page.html by web/page_template.cmake.\n"
  "namespace web {\n"
  "extern const char kPageTemplate[];\n"
  "const char kPageTemplate[] = R\"vxweb_page(${page})vxweb_page\";\n"
  "}  // namespace web\n")
