# A static library made of every source and form in the given folders, so that
# a new unit only needs its files.
#
# The library sees its own folders and, through the libraries it links, the
# layers below it, never one above: each library's include root holds links to
# its own folders only, so an include that points upward does not compile.
function(varno_library name)
  set(srcs)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.ui)
    list(APPEND srcs ${found})
    get_filename_component(folder ${dir} NAME)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${folder} SYMBOLIC)
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${root})
  target_compile_definitions(${name} PUBLIC
    VARNO_FILE_VERSION="${VARNO_FILE_VERSION}" VARNO_DB_VERSION="${VARNO_DB_VERSION}")
endfunction()
