# One set of warnings for every target of ours; third-party code is built without them.
add_library(comm_warnings INTERFACE)
if(MSVC)
  target_compile_options(comm_warnings INTERFACE /W4)
else()
  target_compile_options(comm_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wformat=2)
  if(COMM_WERROR)
    target_compile_options(comm_warnings INTERFACE -Werror)
  endif()
endif()
