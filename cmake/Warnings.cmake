# One place for the compiler flags every target of ours builds with.
add_library(trellis_warnings INTERFACE)
target_compile_options(trellis_warnings INTERFACE -Wall -Wextra -pedantic)
