# The stored screens are drawn as text in shell/screens/*.txt (a code page 437
# character layer in UTF-8 and two colour layers) and converted to C++ arrays
# at build time. Include this after qb_shell is defined.
# The glyph table is the one the terminal frontend shows cells with.
qb_host_tool(qb_screengen SOURCES ${PROJECT_SOURCE_DIR}/tools/screengen.cpp
             ${PROJECT_SOURCE_DIR}/frontend/base/cp437.cpp)
target_include_directories(qb_screengen PRIVATE ${PROJECT_SOURCE_DIR})

set(screens_dir ${PROJECT_SOURCE_DIR}/shell/screens)
set(screens_out ${PROJECT_BINARY_DIR}/generated/shell/screens_data.inc)
add_custom_command(
  OUTPUT ${screens_out}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated/shell
  COMMAND qb_screengen ${screens_out} --version=${QB_SHOWN_VERSION}
          TitleScreen=${screens_dir}/title.txt
          HelpScreen=${screens_dir}/help.txt
          ExitScreen=${screens_dir}/exit.txt
  DEPENDS qb_screengen ${screens_dir}/title.txt ${screens_dir}/help.txt ${screens_dir}/exit.txt
  COMMENT "Converting the stored screens")
add_custom_target(qb_screens DEPENDS ${screens_out})
add_dependencies(qb_shell qb_screens)
target_compile_definitions(qb_shell PRIVATE QB_SHOWN_VERSION="${QB_SHOWN_VERSION}")
