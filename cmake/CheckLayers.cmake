# cmake -DLAYERS=<build>/layers -DROOT=<source root> -P CheckLayers.cmake
#
# The one climb the include paths cannot stop: a quoted include found in the
# including file's own folder, where two layers share a source folder
# (engine/Common/Source, engine/PC/Source). For each library, every quoted
# include of its files that names a file in the same folder must also be a
# header the library may use (one in its own or a lower layer's folder).
# Each <layer>.check file, written at configure time (KivLayers.cmake), sets
# `library`, `files` (the library's sources and headers) and `dirs` (the
# layer folders on its include path).
file(GLOB manifests ${LAYERS}/*.check)
if(NOT manifests)
  message(FATAL_ERROR "no layer lists in ${LAYERS}")
endif()
set(faults 0)
foreach(manifest ${manifests})
  include(${manifest})
  foreach(file ${files})
    get_filename_component(folder ${file} DIRECTORY)
    file(RELATIVE_PATH shown ${ROOT} ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      if(NOT EXISTS ${folder}/${name})
        continue()
      endif()
      set(allowed FALSE)
      foreach(dir ${dirs})
        if(EXISTS ${dir}/${name})
          set(allowed TRUE)
          break()
        endif()
      endforeach()
      if(NOT allowed)
        message("${shown}: includes ${name}, a header of a layer above ${library}")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults} include(s) climb a layer")
endif()
message("no include climbs a layer")
