// PNG through libpng: written encoded in memory, then whole by the safe writer; read whole.
#include "platform/pngio.h"

#include <png.h>

#include <vector>

#include "platform/files.h"
#include "platform/safewrite.h"

namespace {
// libpng's write callback appends each encoded piece to the vector set as the io pointer in
// WritePng. The whole file is built in memory before anything touches the disk.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// There is nothing to flush, since the bytes stay in memory until WriteFileSafely.
void NoFlush(png_structp) {}
}  // namespace

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels,
              bool withAlpha, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    error = "libpng could not start";
    return false;
  }
  const int channels = withAlpha ? 4 : 3;
  std::vector<unsigned char> encoded;
  std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
  // On any libpng error the library jumps back here. The write struct is destroyed and nothing has
  // reached the disk; encoded and row were built before this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng failed encoding " + path;
    return false;
  }
  png_set_write_fn(png, &encoded, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = src[x];
      unsigned char* d = &row[static_cast<size_t>(x) * channels];
      // A pixel 0xAABBGGRR is split low byte first into R, G, B, A. For example, 0x80FF0000 gives
      // R 0, G 0, B 255 and A 128, and the alpha byte is dropped for RGB.
      d[0] = p & 0xFF;
      d[1] = (p >> 8) & 0xFF;
      d[2] = (p >> 16) & 0xFF;
      if (withAlpha) d[3] = (p >> 24) & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The file is written only after encoding succeeded; an IOError from the safe writer becomes the
  // error text and false.
  try {
    WriteFileSafely(path, encoded.data(), encoded.size());
  } catch (const IOError& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, int maxSide, int& width, int& height,
             std::vector<uint32_t>& pixels, std::string& error) {
  std::FILE* f = OpenRegularFile(path, error);
  if (!f) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  bool ok = png_image_begin_read_from_stdio(&image, f) != 0;
  // The size is tested after the header is read but before the pixel buffer is allocated, so a
  // huge declared size never allocates.
  if (ok && (image.width == 0 || image.height == 0 || image.width > png_uint_32(maxSide) ||
             image.height > png_uint_32(maxSide))) {
    error = path + ": not an image of 1 to " + std::to_string(maxSide) + " pixels a side";
    png_image_free(&image);
    std::fclose(f);
    return false;
  }
  if (ok) {
    image.format = PNG_FORMAT_RGBA;  // bytes R, G, B, A: 0xAABBGGRR read as one word
    // One word per pixel, width times height; the stride of 0 lets libpng derive the row length
    // itself.
    pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  }
  if (!ok) error = path + ": " + image.message;
  png_image_free(&image);
  std::fclose(f);
  if (!ok) return false;
  // Width and height are set only on success.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}
