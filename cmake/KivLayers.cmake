# Layers are libraries: platform, base, data, audio and graphics, UI, shell,
# game. A file may include its own layer's headers and those of the layers
# below, nothing above.
#
# The source folders do not follow the layers (engine/Common/Source holds the
# base's assertion and log files beside the data files, engine/PC/Source the
# native file back end beside the audio files), so no source folder is put on
# an include path. Instead each layer gets a folder of its own in the build
# tree, build/.../layers/<layer>/, with one forwarding header per header of
# the layer (a single #include of the real file). A library has its own layer
# folder on its include path and, through its PUBLIC links, only the folders
# of the layers it depends on; a header of a layer above is simply not found.
# The real files keep their places, so log lines and assertions still name
# engine/<folder>/... .
#
# What this cannot stop: a quoted include is looked up first in the folder of
# the including file, so files of two layers sharing one source folder can
# still see each other there. cmake/CheckLayers.cmake (run by CTest) covers
# those folders, from the lists of each library's files written here.

# kiv_layer_headers(<target> <layer> <header>...): makes the layer's folder
# of forwarding headers and puts it on the target's public include path.
function(kiv_layer_headers target layer)
  set(dir ${CMAKE_BINARY_DIR}/layers/${layer})
  set(wanted)
  foreach(header ${ARGN})
    get_filename_component(name ${header} NAME)
    list(APPEND wanted ${dir}/${name})
    file(CONFIGURE OUTPUT ${dir}/${name}
      CONTENT "// Generated: the ${layer} layer's view of ${name}.\n#include \"${header}\"\n")
  endforeach()
  # Forwarders of headers that are gone would still be found: remove them.
  file(GLOB present ${dir}/*.h)
  foreach(old ${present})
    if(NOT old IN_LIST wanted)
      file(REMOVE ${old})
    endif()
  endforeach()
  # The library's files and include folders for cmake/CheckLayers.cmake.
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    set(sources)
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/${layer}.check CONTENT
    "set(library ${target})\nset(files \"${sources};${ARGN}\")\nset(dirs \"$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>\")\n")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${dir})
  else()
    target_include_directories(${target} PUBLIC ${dir})
  endif()
endfunction()

# The engine's libraries from the bottom up (audio and graphics are side by
# side; neither includes the other). Tests and tools use the rank to pick
# the helpers a program of a given layer may link.
set(KIV_LAYERS kiv_platform kiv_base kiv_data kiv_audio kiv_gfx kiv_ui kiv_shell kiv_game)

# kiv_layer_rank(<out> <library>): the library's place in KIV_LAYERS.
function(kiv_layer_rank out library)
  list(FIND KIV_LAYERS ${library} rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()
