// bare_frame: the floor of the start benchmark — a program that starts,
// paints one frame of a window's size with cairo (a face colour and one line
// of text through pango, so that fonts are loaded as for any window) and
// hands it on, then ends. It links nothing of the project.
//   bare_frame sdl WIDTH HEIGHT       opens an SDL window and shows the frame in it
//   bare_frame png FILE WIDTH HEIGHT  writes the frame to a PNG file (no display)
#include <SDL2/SDL.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <cstring>

namespace {

void paintFrame(cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  cairo_paint(cr);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei 10");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "费用结算日设置 - kvhost", -1);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 8, 4);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

int showInWindow(int width, int height) {
  // The frame goes to the window's own surface, without a GPU renderer (as the desktop backend shows its frames).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare_frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* shown = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (shown == nullptr) return 1;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(shown->pixels),
                                                                 CAIRO_FORMAT_RGB24, shown->w, shown->h, shown->pitch);
  paintFrame(surface);
  cairo_surface_destroy(surface);
  SDL_UpdateWindowSurface(window);
  SDL_PumpEvents();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

int writePng(const char* file, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  paintFrame(surface);
  const bool written = cairo_surface_write_to_png(surface, file) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "sdl") == 0) return showInWindow(std::atoi(argv[2]), std::atoi(argv[3]));
  if (argc == 5 && std::strcmp(argv[1], "png") == 0) return writePng(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  return 2;
}
