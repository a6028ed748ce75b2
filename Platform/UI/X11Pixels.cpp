/*
 * Checks that an X server's pixels fit the platform's 32-bit words, and wraps such words in an
 * XImage without copying them. Ask takesWordPixels first: describeWords sets 32 bits per pixel
 * whatever the depth.
 */
#include "Platform/UI/X11Pixels.h"

#include <X11/Xutil.h>

#include <bit>

namespace platform {

bool takesWordPixels(Display* display, int depth)
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int index = 0; formats && index < count; ++index)
        found = found || (formats[index].depth == depth && formats[index].bits_per_pixel == 32);
    if (formats)
        XFree(formats);
    return found;
}

bool describeWords(XImage& image, std::uint32_t* words, int width, int height, int depth, int bytesPerRow)
{
    image = {};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    // Borrowed: the words must outlive the image's use.
    image.data = reinterpret_cast<char*>(words);
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = bytesPerRow;
    image.bits_per_pixel = 32;
    image.red_mask = 0xff0000;
    image.green_mask = 0x00ff00;
    image.blue_mask = 0x0000ff;
    // Comes last because it checks the fields above and installs the image's functions from them.
    return XInitImage(&image) != 0;
}

} // namespace platform
