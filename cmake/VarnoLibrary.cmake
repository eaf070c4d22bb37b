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

# One generated unit per layer that includes every header of the given folders
# together (the layer's own and those below it), built with the program: two
# headers that cannot stand side by side, or a name that means two things,
# fail the build.
function(varno_header_check name)
  set(text "// Generated: every header of ${name} and the layers below it, together.\n")
  foreach(dir IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(SORT headers)
    get_filename_component(folder ${dir} NAME)
    foreach(h IN LISTS headers)
      get_filename_component(file ${h} NAME)
      string(APPEND text "#include \"${folder}/${file}\"\n")
    endforeach()
  endforeach()
  set(unit ${CMAKE_BINARY_DIR}/headercheck/${name}_headers.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "${text}")
  add_library(${name}_headers OBJECT ${unit})
  set_target_properties(${name}_headers PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${name}_headers PRIVATE ${name})
endfunction()
