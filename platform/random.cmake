# The drill's random source, reseeded from the time of day.
add_library(tonpara_platform_random STATIC ${CMAKE_CURRENT_LIST_DIR}/RandomSource.cpp)
target_include_directories(tonpara_platform_random PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tonpara_platform_random PRIVATE tonpara_options)
