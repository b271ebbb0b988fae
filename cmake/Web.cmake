# The viewer as a web page: the program modules and a host of the machine
# for the browser, compiled with emscripten into a static folder (web/ in the
# build tree). Configure with emscripten's toolchain file and -DQB_WEB=ON;
# frontend/web/build.sh does it all. The native-only dependencies (SDL,
# FFmpeg, chafa, giflib) and the tests stay out.
set(QB_WEB_PREFIX "" CACHE PATH "where frontend/web/deps.sh installed the libraries built for the web")
if(NOT EXISTS "${QB_WEB_PREFIX}/lib/libturbojpeg.a")
  message(FATAL_ERROR "QB_WEB_PREFIX must name the prefix frontend/web/deps.sh printed")
endif()
# Stage one is a native build of this source tree: its generators make the
# fonts, the stored screens, the tune and the stroked fonts, exactly as the
# programs get them. The modules' libraries are built there to make them.
set(QB_NATIVE_BUILD "" CACHE PATH "a configured native build tree of this source")
if(NOT EXISTS "${QB_NATIVE_BUILD}/CMakeCache.txt")
  message(FATAL_ERROR "QB_NATIVE_BUILD must name a configured native build tree")
endif()
set(modules pc console textview gif rip shell sound)
list(TRANSFORM modules PREPEND qb_ OUTPUT_VARIABLE native_libs)
set(gen ${QB_NATIVE_BUILD}/generated)
file(GLOB_RECURSE gen_srcs CONFIGURE_DEPENDS ${gen}/*.cpp)
add_custom_target(qb_native_generated
  COMMAND ${CMAKE_COMMAND} --build ${QB_NATIVE_BUILD} --target ${native_libs}
  BYPRODUCTS ${gen_srcs}
  COMMENT "Making the generated sources natively"
  VERBATIM)
if(NOT gen_srcs)
  message(FATAL_ERROR "${gen} holds no sources: build ${native_libs} there first")
endif()

# The modules' sources, by the rule qb_module uses.
set(srcs)
foreach(dir ${modules})
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER s EXCLUDE REGEX "(_test|_test_support|/main)\\.cpp$")
  list(APPEND srcs ${s})
endforeach()
file(GLOB web_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/frontend/web/*.cpp)
list(FILTER web_srcs EXCLUDE REGEX "_test\\.cpp$")
add_executable(quillbeam_web ${srcs} ${web_srcs}
  ${PROJECT_SOURCE_DIR}/frontend/cli/keys.cpp ${gen_srcs})
add_dependencies(quillbeam_web qb_native_generated)
target_include_directories(quillbeam_web PRIVATE ${PROJECT_SOURCE_DIR} ${gen})
# The libraries' headers warn as they do natively: not at all (system headers).
target_include_directories(quillbeam_web SYSTEM PRIVATE ${QB_WEB_PREFIX}/include)
target_compile_definitions(quillbeam_web PRIVATE QB_SHOWN_VERSION="${QB_SHOWN_VERSION}"
                                                 QB_VERSION="${PROJECT_VERSION}")
# C++ exceptions end the guest program and carry errors: they must be caught.
target_compile_options(quillbeam_web PRIVATE -fexceptions)
target_link_libraries(quillbeam_web PRIVATE ${QB_WEB_PREFIX}/lib/libopenmpt.a
  ${QB_WEB_PREFIX}/lib/libarchive.a ${QB_WEB_PREFIX}/lib/libpng.a ${QB_WEB_PREFIX}/lib/libturbojpeg.a
  ${QB_WEB_PREFIX}/lib/libz.a ${QB_WEB_PREFIX}/lib/libadplug_opl.a)
# ASYNCIFY turns each wait of the host into a return to the browser's event
# loop, so the program keeps its blocking loop.
target_link_options(quillbeam_web PRIVATE
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sTOTAL_STACK=1048576 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']" -sINVOKE_RUN=0 -sMODULARIZE=1 -sEXPORT_NAME=QuillbeamModule
  --preload-file ${PROJECT_SOURCE_DIR}/demo@/packs/DEMO)
set(web_out ${PROJECT_BINARY_DIR}/web)
set_target_properties(quillbeam_web PROPERTIES OUTPUT_NAME quillbeam SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${web_out})
file(GLOB demo_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/demo/*)
set_property(TARGET quillbeam_web APPEND PROPERTY LINK_DEPENDS ${demo_files})

# The page itself: our own HTML, script and style beside the compiled parts.
configure_file(${PROJECT_SOURCE_DIR}/frontend/web/page/index.html ${web_out}/index.html @ONLY)
foreach(f page.js audio_worklet.js style.css)
  configure_file(${PROJECT_SOURCE_DIR}/frontend/web/page/${f} ${web_out}/${f} COPYONLY)
endforeach()
