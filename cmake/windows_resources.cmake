# quillon_windows_resources(TARGET DESCRIPTION [MANIFEST file]): the
# program's icon, version information and (when given) manifest, compiled
# into the Windows program TARGET.
function(quillon_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "MANIFEST" "")
  set(QUILLON_PROGRAM_NAME ${target})
  set(QUILLON_FILE_DESCRIPTION ${description})
  set(QUILLON_ICON_FILE ${CMAKE_SOURCE_DIR}/packaging/icons/quillon470.ico)
  set(QUILLON_MANIFEST_LINE "")
  if(ARG_MANIFEST)
    set(QUILLON_MANIFEST_LINE "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${ARG_MANIFEST}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The resource compiler reads the icon and the manifest, but the build
  # does not see that: a changed one would leave the old in the program.
  set(read_files ${QUILLON_ICON_FILE} ${ARG_MANIFEST})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${read_files}")
endfunction()
