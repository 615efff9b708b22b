# Run by the build (cmake -P) for each layer: an include by a relative path
# that leaves the layer's folder ("../terminal/tty.h", "screen/../os/os.h",
# an absolute path) would reach a layer the layer does not link, past the
# include directories that keep it out; the build fails on the first such
# line. FOLDER is the layer's folder, FILES its sources and headers, STAMP
# the file touched when every include stays inside.
set(refused "")
foreach(file ${FILES})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" name "${line}")
    if(name MATCHES "(^|/)\\.\\.(/|$)" OR name MATCHES "^/")
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      string(APPEND refused "${shown}: #include \"${name}\" climbs out of ${FOLDER}/ by a relative path: "
                            "include what ${FOLDER}/ links by its layer's folder, as \"os/os.h\"\n")
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "${refused}")
endif()
file(TOUCH ${STAMP})
