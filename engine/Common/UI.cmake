# kiv_ui: the user interface, engine/Common/Source/UI*.{h,cpp}, above audio
# and graphics and below the shell. Until the first UI file lands it is an
# interface library that only passes audio and graphics on, so adding the
# files is all the UI needs: this file then builds them.
file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/Common/Source/UI*.cpp)
file(GLOB ui_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/Common/Source/UI*.h)

if(ui_sources)
  add_library(kiv_ui STATIC ${ui_sources})
  set(ui_scope PUBLIC)
else()
  add_library(kiv_ui INTERFACE)
  set(ui_scope INTERFACE)
endif()
kiv_layer_headers(kiv_ui ui ${ui_headers})
target_link_libraries(kiv_ui ${ui_scope} kiv_audio kiv_gfx)
if(ui_sources)
  # The UI file loader reads the parsed documents of XML resources.
  target_link_libraries(kiv_ui PRIVATE PkgConfig::TINYXML)
  target_compile_definitions(kiv_ui PRIVATE TIXML_USE_STL)
endif()
