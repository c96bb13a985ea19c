#include "platform/shell/desktop_window.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/shell/gobject.hpp"
#include "platform/shell/main_thread.hpp"
#include "platform/shell/web_view.hpp"

// Last: Xlib's macros break other headers.
#include <gdk/gdkx.h>

namespace talvora::shell {
namespace {

using std::chrono::steady_clock;

/// A window with an alpha channel keeps what was drawn into it before: without this, every frame of
/// the see-through panel would be painted over the ghosts of the earlier ones.
gboolean clear_before_paint(GtkWidget*, cairo_t* cairo, gpointer) {
  cairo_save(cairo);
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cairo, 0, 0, 0, 0);
  cairo_paint(cairo);
  cairo_restore(cairo);
  return FALSE;
}

void make_see_through(GtkWidget* widget) {
  gtk_widget_set_visual(widget, gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget)));
  gtk_widget_set_app_paintable(widget, TRUE);
  g_signal_connect(widget, "draw", G_CALLBACK(clear_before_paint), nullptr);
}

GtkWindow* create_window(GtkApplication* application, const WindowConfig& config) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_application(window, application);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_default_size(window, config.size.width, config.size.height);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focusable);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
  if (config.transparent) make_see_through(widget);
  return window;
}

/// Whether anything but the cleared background has been drawn.
bool shows_something(cairo_t* cairo) {
  // The content of a window with an opacity draws into a group.
  cairo_surface_t* target = cairo_get_group_target(cairo);
  cairo_surface_flush(target);
  cairo_surface_t* image = cairo_surface_map_to_image(target, nullptr);
  const unsigned char* pixels = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  bool found = false;
  for (int y = 0; y < height && !found; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
    found = std::any_of(row, row + width, [](std::uint32_t pixel) { return pixel >> 24 != 0; });
  }
  cairo_surface_unmap_image(target, image);
  return found;
}

/// Window managers refuse the focus to a request that is older than the user's last input.
guint32 current_time(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  return GDK_IS_X11_WINDOW(surface) ? gdk_x11_get_server_time(surface) : GDK_CURRENT_TIME;
}

}  // namespace

DesktopWindow::DesktopWindow(GtkApplication* application, WindowConfig config, GtkWidget* content,
                             std::function<bool()> keep_open)
    : config_(std::move(config)),
      keep_open_(std::move(keep_open)),
      window_(create_window(application, config_)) {
  content_ = content;
  if (config_.transparent) {
    gtk_widget_set_opacity(content, config_.content_opacity);
    content = frame_for_painting_afresh(content, config_.size);
  } else if (const auto least = config_.resizable ? config_.min_size : config_.size) {
    gtk_widget_set_size_request(content, least->width, least->height);
  }
  gtk_container_add(GTK_CONTAINER(window_.load()), content);
  gtk_widget_show_all(content);

  if (config_.transparent) {
    const auto drawn = [](GtkWidget*, cairo_t* cairo, DesktopWindow* self) -> gboolean {
      self->note_drawing(cairo);
      return FALSE;
    };
    g_signal_connect_after(content_, "draw", reinterpret_cast<GCallback>(+drawn), this);
  }
  connect(window_, "delete-event", this,
          [](gpointer, GdkEvent*, DesktopWindow* self) -> gboolean { return self->keep_open_(); });
  connect(window_, "destroy", this, [](gpointer, DesktopWindow* self) {
    self->window_ = nullptr;
    self->visible_ = false;
    self->report_drawn(std::nullopt);
  });
  if (config_.visible) show();
}

void DesktopWindow::on_main(std::function<void(GtkWindow*)> operation) {
  post_to_main([this, operation = std::move(operation)] {
    if (GtkWindow* window = window_) operation(window);
  });
}

void DesktopWindow::note_drawing(cairo_t* cairo) {
  if (drawn_at_ || !shows_something(cairo)) return;
  drawn_at_ = steady_clock::now();
  // Not from within the drawing.
  on_main([this](GtkWindow*) {
    if (drawn_at_) report_drawn(std::chrono::milliseconds(0));
  });
}

void DesktopWindow::report_drawn(std::optional<std::chrono::milliseconds> ago) {
  for (auto& done : std::exchange(awaiting_drawing_, {})) done(ago);
}

void DesktopWindow::when_drawn(std::function<void(std::optional<std::chrono::milliseconds>)> done) {
  on_main([this, done = std::move(done)](GtkWindow* window) {
    if (!gtk_widget_get_visible(GTK_WIDGET(window))) return done(std::nullopt);
    if (!drawn_at_) return awaiting_drawing_.push_back(done);
    done(std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - *drawn_at_));
  });
}

void DesktopWindow::show() {
  visible_ = exists();
  on_main([this](GtkWindow* window) {
    if (!gtk_widget_get_visible(GTK_WIDGET(window)) && !config_.transparent) {
      drawn_at_ = steady_clock::now();
    }
    // The window manager forgets both whenever the window is hidden.
    gtk_window_set_keep_above(window, config_.always_on_top);
    if (config_.visible_on_all_workspaces) gtk_window_stick(window);
    // What the page painted before it was hidden is no part of what it shows next. Only a view
    // that is shown makes its new picture.
    const bool afresh = config_.transparent && !gtk_widget_get_visible(GTK_WIDGET(window));
    gtk_widget_show(GTK_WIDGET(window));
    if (afresh) start_painting_afresh(content_);
    gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(window)));
  });
}

void DesktopWindow::hide() {
  visible_ = false;
  on_main([this](GtkWindow* window) {
    if (!gtk_widget_get_visible(GTK_WIDGET(window))) return;
    // It is to come back where the user left it, not in the middle of the screen.
    int x = 0;
    int y = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_widget_hide(GTK_WIDGET(window));
    gtk_window_move(window, x, y);
    drawn_at_.reset();
    report_drawn(std::nullopt);
  });
}

void DesktopWindow::set_focus() {
  on_main([this](GtkWindow* window) {
    if (!config_.focusable || !gtk_widget_get_visible(GTK_WIDGET(window))) return;
    gtk_window_present_with_time(window, current_time(window));
  });
}

void DesktopWindow::set_always_on_top(bool on_top) {
  on_main([this, on_top](GtkWindow* window) {
    config_.always_on_top = on_top;
    gtk_window_set_keep_above(window, on_top);
  });
}

void DesktopWindow::set_position(std::int32_t x, std::int32_t y) {
  on_main([x, y](GtkWindow* window) {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    gtk_window_move(window, x / scale, y / scale);
  });
}

void DesktopWindow::start_dragging() {
  on_main([](GtkWindow* window) {
    GdkWindow* root = gdk_screen_get_root_window(gtk_window_get_screen(window));
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(root));
    int x = 0;
    int y = 0;
    GdkModifierType buttons{};
    gdk_window_get_device_position(root, gdk_seat_get_pointer(seat), &x, &y, &buttons);
    // After a short click the button is up again, and the window would cling to the pointer.
    if (!(buttons & GDK_BUTTON1_MASK)) return;
    gtk_window_begin_move_drag(window, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
  });
}

void DesktopWindow::toggle_maximize() {
  on_main([](GtkWindow* window) {
    if (!gtk_window_get_resizable(window)) return;
    gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
  });
}

}  // namespace talvora::shell
