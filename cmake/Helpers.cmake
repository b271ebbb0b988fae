# qb_test(NAME SOURCES... [LIBS libs...] [LABELS labels...]) - one GoogleTest
# executable; nothing without GoogleTest.
function(qb_test name)
  if(NOT GTest_FOUND)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  qb_link_test_support(${name})
  target_compile_definitions(${name} PRIVATE
    QB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QB_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
  # Parameterised tests are named by their suites' name generators alone
  # (`Scenes/Corpus.AgreesWithTheReference/LLINE`), not also by a dump of
  # the parameter's bytes, which would change from build to build.
  # A test with Corpus in its name reads the corpus: it carries the label
  # corpus, so `ctest -LE corpus` leaves it out.
  set(corpus_labels ${T_LABELS} corpus)
  list(REMOVE_DUPLICATES corpus_labels)
  gtest_discover_tests(${name} TEST_FILTER "*Corpus*" PROPERTIES LABELS "${corpus_labels}"
                       DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  if(T_LABELS)
    gtest_discover_tests(${name} TEST_FILTER "-*Corpus*" PROPERTIES LABELS "${T_LABELS}"
                         DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  else()
    gtest_discover_tests(${name} TEST_FILTER "-*Corpus*" DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()

# qb_host_tool(NAME SOURCES... [LIBS libs...]) - a program the build runs to
# make sources. It carries none of the target's sanitizer or fuzzer
# instrumentation.
function(qb_host_tool name)
  cmake_parse_arguments(H "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${H_SOURCES} ${H_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fno-sanitize=all)
  target_link_options(${name} PRIVATE -fno-sanitize=all)
  target_link_libraries(${name} PRIVATE ${H_LIBS})
endfunction()

# qb_fuzz(NAME SOURCES... LIBS ...) - one libFuzzer target (QB_FUZZ builds only).
function(qb_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES} ${F_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  qb_link_test_support(${name})
endfunction()

# qb_module(NAME [SUBDIRS dirs...] LIBS...) - the folder's library qb_NAME
# from every *.cpp (in the folder and the listed subfolders) that is not a
# test (*_test.cpp), test support (*_test_support.cpp), a program entry
# (main*.cpp) or a loadable module (*_plugin.cpp, see qb_loadable); the test
# support in a library of its own, qb_NAME_test_support (with SUPPORT_LIBS),
# that only tests, fuzz targets and benchmarks link (see
# qb_link_test_support); and one test executable NAME_tests from its
# *_test.cpp files but those named in WITHOUT_TESTS (the ones whose libraries
# this build lacks).
function(qb_module name)
  cmake_parse_arguments(M "" "" "LIBS;TEST_LIBS;SUPPORT_LIBS;EXTRA_SOURCES;SUBDIRS;WITHOUT_TESTS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${M_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  set(support ${srcs})
  list(FILTER srcs EXCLUDE REGEX "(_test|_test_support|/main|_plugin)\\.cpp$")
  list(FILTER support INCLUDE REGEX "_test_support\\.cpp$")
  add_library(qb_${name} STATIC ${srcs} ${M_EXTRA_SOURCES})
  target_include_directories(qb_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(qb_${name} PUBLIC ${M_LIBS})
  if(support)
    add_library(qb_${name}_test_support STATIC ${support})
    target_link_libraries(qb_${name}_test_support PUBLIC qb_${name} ${M_SUPPORT_LIBS})
  endif()
  list(TRANSFORM globs REPLACE "\\*\\.cpp$" "*_test.cpp" OUTPUT_VARIABLE test_globs)
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
  if(M_WITHOUT_TESTS)
    list(TRANSFORM M_WITHOUT_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM tests ${M_WITHOUT_TESTS})
  endif()
  if(tests)
    qb_test(${name}_tests SOURCES ${tests} LIBS qb_${name} ${M_TEST_LIBS})
  endif()
endfunction()

# qb_link_test_support(TARGET) - links a test, fuzz target or benchmark with
# the test support of every module it links, directly or through other
# modules (qb_gif brings qb_pc's along). Call it once TARGET's own libraries
# are linked.
function(qb_link_test_support target)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen)
  list(LENGTH queue left)
  while(left GREATER 0)
    list(POP_FRONT queue lib)
    list(LENGTH queue left)
    if(NOT lib MATCHES "^qb_" OR lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    if(TARGET ${lib}_test_support)
      target_link_libraries(${target} PRIVATE ${lib}_test_support)
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
      list(LENGTH queue left)
    endif()
  endwhile()
endfunction()

# qb_loadable(NAME SOURCE LIBS...) - a module the program loads with dlopen
# only when a run needs it (NAME.so beside the executables in the build
# tree; installed in the package's library folder). It exports nothing but
# its entry point and carries its own libraries.
function(qb_loadable name src)
  add_library(${name} MODULE ${src})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARGN})
  # Every symbol resolved at link time (the sanitizers' runtimes are the
  # executable's, so those builds leave it open).
  if(NOT QB_SANITIZE AND NOT QB_FUZZ)
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
  set_property(GLOBAL APPEND PROPERTY QB_LOADABLES ${name})
endfunction()
