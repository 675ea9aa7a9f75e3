# The hardening Debian asks of a packaged program: position-independent code and executable,
# a stack protector, the checked forms of the C library's string and memory functions
# (_FORTIFY_SOURCE, which works only with optimisation), and relocations read-only once
# resolved, all of them at start (full RELRO, bind-now).
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
add_compile_options(-fstack-protector-strong
                    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro,-z,now)
