// bare_frame PNG WIDTH HEIGHT: the floor of the start benchmark — a program
// that starts, paints one frame of a window's size with cairo (a face colour
// and one line of text through pango, so fonts are loaded as for any window)
// and hands it on (here: writes it to a PNG file, as kvhost --snapshot does),
// then ends. It links nothing of the project.
#include <pango/pangocairo.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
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
  const bool written = cairo_surface_write_to_png(surface, argv[1]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written ? 0 : 1;
}
