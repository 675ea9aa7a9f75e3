# The warnings the project's own targets are built with, the same on g++, clang and MinGW.
# With KOVRE_WERROR (the ci- presets, which scripts/test.sh and CI use) each is an error; a
# build of one's own only warns, so that a newer compiler's new warning does not stop it.
option(KOVRE_WERROR "Make each warning in the project's own code an error" OFF)

#   kovre_warnings(TARGET...)
function(kovre_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
      $<$<BOOL:${KOVRE_WERROR}>:-Werror>)
  endforeach()
endfunction()
