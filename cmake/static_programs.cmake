# Included by the folders of the programs a static build (KOVRE_STATIC) ships or times: each
# program made there needs no library of the system it runs on, and stays position-
# independent, for the link that makes an executable PIE makes it static as well. The tests
# link as usual.
if(KOVRE_STATIC)
  set(CMAKE_CXX_LINK_OPTIONS_PIE -static-pie)
endif()
