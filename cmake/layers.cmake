# quillon_layer(FOLDER [PUBLIC layer...] [PRIVATE ...]): the library q470_FOLDER
# of the sources listed by FOLDER/CMakeLists.txt. Its headers are included as
# "FOLDER/name.h" through an include root that holds FOLDER alone (a link to
# the source folder), so a layer finds only the headers of the layers it links.
function(quillon_layer folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  add_library(q470_${folder} STATIC)
  target_include_directories(q470_${folder} PUBLIC ${root})
  target_link_libraries(q470_${folder} ${ARGN})
endfunction()
