cmake_minimum_required(VERSION 3.25)
# The documents name this version of the program and no other. The version
# lives in CMakeLists.txt, and CMake fills it in wherever a build needs it;
# a README or a manual page names it as people read it (the package files'
# names, "1.2,018"), where a change of version is easily forgotten.
# Run with -DROOT=<source folder> -DVERSION=<x.y.z> -DVERSION_TEXT=<x.y,zzz>.

# The documents: what people read, in the tree and in the packages.
file(GLOB documents
     "${ROOT}/*.md"
     "${ROOT}/docs/handbook/*.html"
     "${ROOT}/examples/*.md"
     "${ROOT}/packaging/*/README.md"
     "${ROOT}/packaging/man/*.1.in"
     "${ROOT}/packaging/man/de/*.1.in"
     "${ROOT}/packaging/windows/*.wxs"
     "${ROOT}/tools/*/README.md"
     "${ROOT}/tests/*/README.md"
     "${ROOT}/tests/*/*/README.md")
if(NOT documents)
  message(FATAL_ERROR "no documents below ${ROOT}")
endif()

# Versions of other things that a document may name, with the words that
# make them another's (winget's manifest schema).
set(others_versions "[Ss]chema[- ][0-9]+\\.[0-9]+\\.[0-9]+" "manifests/v[0-9]+\\.[0-9]+\\.[0-9]+"
    "ManifestVersion: [0-9]+\\.[0-9]+\\.[0-9]+")

set(problems "")
foreach(document IN LISTS documents)
  file(READ "${document}" text)
  foreach(other IN LISTS others_versions)
    string(REGEX REPLACE "${other}" "" text "${text}")
  endforeach()
  # A dotted version (1.2.18, and 1.2.18.0 as Windows writes it) and the
  # programs' own form (1.2,018), each not part of a longer number, named
  # with the word around it (a package's file name, say).
  string(REGEX MATCHALL "[^] \t\r\n`\"'(),;<>[]*[0-9]\\.[0-9]+[.,][0-9][^] \t\r\n`\"'(),;<>[]*"
         words "${text}")
  file(RELATIVE_PATH name "${ROOT}" "${document}")
  foreach(word IN LISTS words)
    string(REGEX MATCHALL "[^0-9.][0-9]+\\.[0-9]+(\\.[0-9]+)+" dotted " ${word}")
    string(REGEX MATCHALL "[^0-9.][0-9]+\\.[0-9]+,[0-9][0-9][0-9]" shown " ${word}")
    foreach(mention IN LISTS dotted shown)
      string(REGEX REPLACE "^[^0-9]" "" mention "${mention}")
      if(NOT mention STREQUAL "${VERSION}" AND NOT mention STREQUAL "${VERSION}.0"
         AND NOT mention STREQUAL "${VERSION_TEXT}")
        list(APPEND problems "${name}: ${word}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " problems)
  message(FATAL_ERROR "documents that name another version than CMakeLists.txt's "
                      "(${VERSION}, shown as ${VERSION_TEXT}):\n  ${problems}")
endif()
list(LENGTH documents count)
message(STATUS "${count} documents name no other version than ${VERSION}")
