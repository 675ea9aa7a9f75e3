# Each folder of the program is a library of its own. A layer sees the headers of the layers it
# links and no others: its include root holds one link, named for the folder, so
# #include "host/terminal.h" resolves only in a layer that depends on kovre_host, and an
# include that goes the wrong way fails to build. Each is built with the project's warnings
# (cmake/warnings.cmake).
#
#   kovre_layer(NAME SOURCES file.cc... [DEPENDS layer...])
function(kovre_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "SOURCES;DEPENDS")
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC)
  add_library(kovre_${name} STATIC ${LAYER_SOURCES})
  kovre_warnings(kovre_${name})
  target_include_directories(kovre_${name} PUBLIC ${root})
  foreach(dependency ${LAYER_DEPENDS})
    target_link_libraries(kovre_${name} PUBLIC kovre_${dependency})
  endforeach()
endfunction()
