# plumora_embed(OUTPUT file.cpp FUNCTION name ENTRIES "disk=served" ... [REWRITE served ...]
#               [DEPENDS target-or-file ...])
# Adds the build rule that writes `file.cpp` holding the given files as the table
# plumora::embedded::<name>() (see cmake/EmbedFiles.cmake).
function(plumora_embed)
  cmake_parse_arguments(ARG "" "OUTPUT;FUNCTION" "ENTRIES;REWRITE;DEPENDS" ${ARGN})
  set(disk_files "")
  foreach(entry IN LISTS ARG_ENTRIES)
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} disk)
    list(APPEND disk_files "${disk}")
  endforeach()
  string(REPLACE ";" "|" entries "${ARG_ENTRIES}")
  string(REPLACE ";" "|" rewrite "${ARG_REWRITE}")
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ARG_OUTPUT} -DFUNCTION=${ARG_FUNCTION}
            "-DENTRIES=${entries}" "-DREWRITE=${rewrite}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${disk_files} ${ARG_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding ${ARG_FUNCTION}"
    VERBATIM)
  # Each table is one large file of its own, never part of a batch of sources.
  set_source_files_properties(${ARG_OUTPUT} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
