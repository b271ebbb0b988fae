# ripcompare: pixel agreement of two renderings of a RIP scene (PNG).
add_executable(ripcompare ${PROJECT_SOURCE_DIR}/tools/ripcompare.cpp)
target_link_libraries(ripcompare PRIVATE PNG::PNG)
# Host tools must not carry sanitizer/fuzzer instrumentation of the target.
target_compile_options(ripcompare PRIVATE -fno-sanitize=all)
target_link_options(ripcompare PRIVATE -fno-sanitize=all)
