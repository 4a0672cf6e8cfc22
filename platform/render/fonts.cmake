# The UI font: DejaVu Sans (regular and bold) from fonts-dejavu-core, copied into the build's
# fonts/ folder, which the game finds next to its binary.
set(THORNVALE_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder holding DejaVuSans.ttf")
set(thornvale_fonts_dir ${CMAKE_BINARY_DIR}/fonts)
if(EXISTS ${THORNVALE_FONT_SOURCE_DIR}/DejaVuSans.ttf)
  file(COPY ${THORNVALE_FONT_SOURCE_DIR}/DejaVuSans.ttf DESTINATION ${thornvale_fonts_dir})
  if(EXISTS ${THORNVALE_FONT_SOURCE_DIR}/DejaVuSans-Bold.ttf)
    file(COPY ${THORNVALE_FONT_SOURCE_DIR}/DejaVuSans-Bold.ttf DESTINATION ${thornvale_fonts_dir})
  endif()
else()
  message(WARNING "DejaVuSans.ttf is not in ${THORNVALE_FONT_SOURCE_DIR}: the UI will draw no text. "
                  "Run ./scripts/setup (it installs fonts-dejavu-core) or set THORNVALE_FONT_SOURCE_DIR.")
endif()
target_compile_definitions(thornvale_platform PRIVATE THORNVALE_FONTS_DIR="${thornvale_fonts_dir}")
