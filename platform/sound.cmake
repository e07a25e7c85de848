# Sound playback: wave files found among the data files, decoded and played.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBPULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

add_library(tonpara_platform_sound STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DataFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PulseOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resampler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WavPlayer.cpp)
target_include_directories(tonpara_platform_sound PUBLIC ${PROJECT_SOURCE_DIR})
# libsndfile decodes wave files (the PulseAudio client library loads it
# anyway, so it costs the program no library of its own); the PulseAudio
# client library plays them. Both stay private: no header of ours includes
# them.
target_link_libraries(tonpara_platform_sound
  PUBLIC Threads::Threads
  PRIVATE tonpara_options PkgConfig::SNDFILE PkgConfig::LIBPULSE)
# The installed data folder, for a program run from its configured prefix.
target_compile_definitions(tonpara_platform_sound PRIVATE
  TONPARA_INSTALL_PREFIX="${CMAKE_INSTALL_PREFIX}"
  TONPARA_DATA_SUBDIR="${TONPARA_DATA_SUBDIR}")
