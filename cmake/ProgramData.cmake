# The program folder next to the executable: databases, lists, sample histories and
# ini files, generated from the reviewable sources under data/.
set(TRELLIS_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
file(GLOB_RECURSE TRELLIS_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(TRELLIS_DATA_STAMP ${CMAKE_BINARY_DIR}/program_data.stamp)
add_custom_command(
  OUTPUT ${TRELLIS_DATA_STAMP}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_program_data.py
          --data ${CMAKE_SOURCE_DIR}/data --out ${TRELLIS_PROGRAM_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${TRELLIS_DATA_STAMP}
  DEPENDS ${TRELLIS_DATA_SOURCES} ${CMAKE_SOURCE_DIR}/scripts/make_program_data.py
  COMMENT "Assembling the program folder's data"
  VERBATIM)
add_custom_target(program_data ALL DEPENDS ${TRELLIS_DATA_STAMP})
