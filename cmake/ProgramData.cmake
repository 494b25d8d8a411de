# The program folder next to the executable: databases, lists, sample histories and
# ini files, generated from the reviewable sources under data/. The same data also
# stays untouched in TRELLIS_INSTALL_DATA_DIR, which the program never opens: tests and
# benchmarks copy from there, so a run of the program cannot change what they start on.
set(TRELLIS_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
set(TRELLIS_INSTALL_DATA_DIR ${CMAKE_BINARY_DIR}/installation)
file(GLOB_RECURSE TRELLIS_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(TRELLIS_DATA_STAMP ${CMAKE_BINARY_DIR}/program_data.stamp)
add_custom_command(
  OUTPUT ${TRELLIS_DATA_STAMP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_program_data.py
          --data ${CMAKE_SOURCE_DIR}/data --out ${TRELLIS_INSTALL_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TRELLIS_INSTALL_DATA_DIR} ${TRELLIS_PROGRAM_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${TRELLIS_DATA_STAMP}
  DEPENDS ${TRELLIS_DATA_SOURCES} ${CMAKE_SOURCE_DIR}/scripts/make_program_data.py
  COMMENT "Assembling the program folder's data"
  VERBATIM)
add_custom_target(program_data ALL DEPENDS ${TRELLIS_DATA_STAMP})
