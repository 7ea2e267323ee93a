# Fuzz builds compile TinyXML from Debian's source package (unpacked by
# tools/fuzz/tinyxml-source.sh into KIV_TINYXML_SOURCE) so that libFuzzer sees
# its branches and the sanitizers its memory; the normal builds link the
# system library. The package's build compiles these three files with
# TIXML_USE_STL.
set(KIV_TINYXML_SOURCE "" CACHE PATH "Unpacked Debian source of TinyXML (fuzz builds)")
if(KIV_TINYXML_SOURCE)
  add_library(kiv_tinyxml STATIC
    ${KIV_TINYXML_SOURCE}/tinyxml.cpp
    ${KIV_TINYXML_SOURCE}/tinyxmlparser.cpp
    ${KIV_TINYXML_SOURCE}/tinyxmlerror.cpp)
  target_compile_definitions(kiv_tinyxml PUBLIC TIXML_USE_STL)
  target_compile_options(kiv_tinyxml PRIVATE -w)
  set_target_properties(PkgConfig::TINYXML PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${KIV_TINYXML_SOURCE}
    INTERFACE_LINK_LIBRARIES kiv_tinyxml
    INTERFACE_LINK_DIRECTORIES ""
    INTERFACE_LINK_OPTIONS ""
    INTERFACE_COMPILE_OPTIONS "")
  message(STATUS "TinyXML from ${KIV_TINYXML_SOURCE}, instrumented")
endif()
