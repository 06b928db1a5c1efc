# Dear ImGui 1.86 from Debian's source package (unpacked by scripts/setup.sh into .deps/imgui),
# built with 32-bit characters and the FreeType rasteriser so that emoji above U+FFFF draw.
set(VELTRONA_IMGUI_DIR "${PROJECT_SOURCE_DIR}/.deps/imgui" CACHE PATH "Dear ImGui 1.86 sources")
if(NOT EXISTS "${VELTRONA_IMGUI_DIR}/imgui.h")
  message(FATAL_ERROR "Dear ImGui sources missing in ${VELTRONA_IMGUI_DIR}: run scripts/setup.sh")
endif()

add_library(imgui STATIC
  ${VELTRONA_IMGUI_DIR}/imgui.cpp
  ${VELTRONA_IMGUI_DIR}/imgui_draw.cpp
  ${VELTRONA_IMGUI_DIR}/imgui_tables.cpp
  ${VELTRONA_IMGUI_DIR}/imgui_widgets.cpp
  ${VELTRONA_IMGUI_DIR}/imgui_demo.cpp
  ${VELTRONA_IMGUI_DIR}/misc/freetype/imgui_freetype.cpp
  ${VELTRONA_IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp
  ${PROJECT_SOURCE_DIR}/src/gui/view/widgets/item_hooks.cpp)
target_include_directories(imgui SYSTEM PUBLIC
  ${VELTRONA_IMGUI_DIR} ${VELTRONA_IMGUI_DIR}/misc/cpp ${VELTRONA_IMGUI_DIR}/misc/freetype)
target_include_directories(imgui PRIVATE ${PROJECT_SOURCE_DIR}/src/gui/view)
# The test-engine hooks only call out when a context's TestEngineHookItems is set, which the
# interface test harness does; the program's contexts leave it clear.
target_compile_definitions(imgui PUBLIC IMGUI_USE_WCHAR32 IMGUI_ENABLE_FREETYPE
  IMGUI_DISABLE_OBSOLETE_FUNCTIONS IMGUI_ENABLE_TEST_ENGINE)
target_link_libraries(imgui PUBLIC Freetype::Freetype)
set_target_properties(imgui PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(imgui_glfw_gl3 STATIC
  ${VELTRONA_IMGUI_DIR}/backends/imgui_impl_glfw.cpp
  ${VELTRONA_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui_glfw_gl3 SYSTEM PUBLIC ${VELTRONA_IMGUI_DIR}/backends)
target_link_libraries(imgui_glfw_gl3 PUBLIC imgui ${VELTRONA_GLFW} OpenGL::GL ${CMAKE_DL_LIBS})
# Dear ImGui 1.86's bundled OpenGL loader declares its table of 54 entry points as ptr[53] and
# fills it through the union's larger struct view; harmless, but the bounds sanitiser (rightly)
# stops on it. Fixed upstream in later releases; here that one file skips the bounds check.
set_source_files_properties(${VELTRONA_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp
  PROPERTIES COMPILE_OPTIONS "-fno-sanitize=bounds")
