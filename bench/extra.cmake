# giflib is the GIF decoder benchmark's yardstick (not part of the viewer).
find_library(GIF_LIB gif)
if(GIF_LIB AND TARGET gif_decoder_bench)
  target_link_libraries(gif_decoder_bench PRIVATE ${GIF_LIB})
endif()
