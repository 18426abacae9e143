# The committed icon renders belong to the drawing: quillon470.svg.sha256
# names the SVG they were made from (packaging/icons/render.sh), and each PNG
# has the size its name says. Run with -DICONS=<packaging/icons>.
file(SHA256 "${ICONS}/quillon470.svg" drawing)
file(READ "${ICONS}/quillon470.svg.sha256" recorded)
string(SUBSTRING "${recorded}" 0 64 recorded)
if(NOT drawing STREQUAL recorded)
  message(FATAL_ERROR "quillon470.svg changed since its renders were made: "
                      "run packaging/icons/render.sh and commit the results")
endif()

foreach(size 16 32 48 64 128 256)
  set(png "${ICONS}/png/quillon470-${size}.png")
  # The PNG header: the signature, the IHDR chunk, then width and height.
  file(READ "${png}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${png} is not a ${size}x${size} PNG (${width}x${height})")
  endif()
endforeach()

# The Windows icon: an ICO header (reserved 0, type 1) with one image per size.
file(READ "${ICONS}/quillon470.ico" header LIMIT 6 HEX)
if(NOT header STREQUAL "000001000600")
  message(FATAL_ERROR "quillon470.ico is not an icon of six sizes (header ${header})")
endif()
