// Reading an X screen back and writing it to PNG (see XScreen.h).
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

// Copies a rectangle of the root window into a plain pixel vector, and writes such a vector to PNG
// through a cairo surface. Both functions index pixels as y * Width + x, so the writer needs the
// same Width and Height that the reader was given. Each call opens and releases its own display or
// surface.
bool ReadScreen(const std::string& Display, int X, int Y, int Width, int Height, std::vector<std::uint32_t>& Pixels) {
  ::Display* d = XOpenDisplay(Display.c_str());
  if (d == nullptr) return false;
  XImage* image = XGetImage(d, DefaultRootWindow(d), X, Y, static_cast<unsigned>(Width), static_cast<unsigned>(Height),
                            AllPlanes, ZPixmap);
  // Without an image, Pixels keeps its former contents.
  if (image != nullptr) {
    Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)] =
            static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return image != nullptr;
}

bool WriteScreenPng(const std::string& Path, int Width, int Height, const std::vector<std::uint32_t>& Pixels) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // The stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
  // pixels.
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
          Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
  // cairo has to be told about pixels written behind its back before it uses the surface again.
  cairo_surface_mark_dirty(s);
  const bool written = cairo_surface_write_to_png(s, Path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return written;
}
