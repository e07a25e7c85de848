# Text decoding: UTF-8 and UTF-16, the Windows code pages through glibc iconv,
# and plain-text files. No Qt: the RTF reader and the fuzzers build on it as
# well as the editor.
add_library(tonpara_platform_text STATIC
  CodePageDecoder.cpp
  CodePages.cpp
  PlainText.cpp
  Utf.cpp)
target_include_directories(tonpara_platform_text PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tonpara_platform_text PRIVATE tonpara_options)
