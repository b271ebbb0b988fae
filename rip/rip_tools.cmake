# ripcompare: pixel agreement of two renderings of a RIP scene (PNG).
qb_host_tool(ripcompare SOURCES ${PROJECT_SOURCE_DIR}/tools/ripcompare.cpp LIBS PNG::PNG)
