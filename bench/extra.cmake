# giflib is the GIF decoder benchmark's yardstick (not part of the viewer).
if(TARGET gif_decoder_bench)
  target_link_libraries(gif_decoder_bench PRIVATE ${GIF_LIB})
  target_compile_definitions(gif_decoder_bench PRIVATE QB_HAVE_GIFLIB=1)
endif()
