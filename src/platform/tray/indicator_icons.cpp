/*
 * Shows tray icons with menus through the AppIndicator library. Creating an icon writes the
 * application's icon to a file, makes an indicator that points to it, stores both indicator and
 * handler under the id, and then attaches the menu. GTK menus are built recursively from the Menu
 * description, and each item without children reports its id to the handler when chosen. A later
 * set_menu builds a whole new menu with the stored handler.
 */
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <map>

#include "platform/tray/tray.hpp"
#include "util/files.hpp"

namespace talvora::tray {
namespace {

namespace fs = std::filesystem;

/// The host reads the image from a file. Its name is fixed, so that no run leaves another behind.
Result<fs::path> write_icon_file(const std::string& id) {
  // Frees only the list; the images in it still belong to GTK.
  g_autoptr(GList) icons = gtk_window_get_default_icon_list();
  if (!icons) return fail("the application has no icon");
  g_autofree gchar* png = nullptr;
  gsize size = 0;
  g_autoptr(GError) error = nullptr;
  if (!gdk_pixbuf_save_to_buffer(GDK_PIXBUF(icons->data), &png, &size, "png", &error, nullptr)) {
    return fail(error->message);
  }

  const auto path = fs::path(g_get_user_runtime_dir()) / "talvora" / (id + ".png");
  // The write runs only if the directories could be made, so the one check below reports either
  // failure.
  auto written = util::create_private_directories(path.parent_path());
  if (written) written = util::write_file_atomically(path, {png, size});
  if (!written) return fail("cannot write {}: {}", path.string(), written.error());
  return path;
}

// The action lives on the heap and belongs to the signal connection: `release` deletes it when the
// connection ends, at the latest with the widget.
void on_activate(GtkWidget* widget, std::function<void()> action) {
  using Action = std::function<void()>;
  // A copy is called: the action may replace the menu, which deletes the original.
  const auto call = +[](GtkMenuItem*, gpointer data) { Action (*static_cast<Action*>(data))(); };
  const auto release = [](gpointer data, GClosure*) { delete static_cast<Action*>(data); };
  g_signal_connect_data(widget, "activate", G_CALLBACK(call), new Action(std::move(action)),
                        release, GConnectFlags());
}

// Declared early because items and menus build each other.
GtkWidget* build_menu(const Menu& items, const MenuHandler& handler);

GtkWidget* build_item(const MenuItem& item, const MenuHandler& handler) {
  // GTK labels must be valid UTF-8; bad bytes are replaced instead of being passed on.
  g_autofree gchar* text = g_utf8_make_valid(item.text.c_str(), -1);
  GtkWidget* widget =
      item.checked ? gtk_check_menu_item_new_with_label(text) : gtk_menu_item_new_with_label(text);
  // Setting the mark activates the item, so it comes before the handler.
  if (item.checked) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), *item.checked);

  // An item with children only opens its submenu, so its id never reaches the handler.
  if (item.children.empty()) {
    // Handler and id are copied into the action, which outlives both the Menu description and the
    // references passed in here.
    on_activate(widget, [handler, id = item.id] { handler(id); });
  } else {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), build_menu(item.children, handler));
  }
  return widget;
}

GtkWidget* build_menu(const Menu& items, const MenuHandler& handler) {
  GtkWidget* menu = gtk_menu_new();
  for (const MenuItem& item : items) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_item(item, handler));
  }
  gtk_widget_show_all(menu);
  return menu;
}

class IndicatorIcons final : public TrayIcons {
 public:
  // The file is written first, so a failure there leaves an icon that already has this id as it
  // was.
  Result<> create(const std::string& id, const Menu& menu, MenuHandler handler) override {
    const auto image = write_icon_file(id);
    if (!image) return fail(image.error());
    AppIndicator* indicator =
        app_indicator_new(id.c_str(), image->c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    // An id in use gets the new indicator and handler, and the old indicator is released. This
    // must come before set_menu, which looks the id up.
    icons_.insert_or_assign(id, Icon{{indicator, g_object_unref}, std::move(handler)});
    set_menu(id, menu);
    // An indicator starts out passive, so it is shown only once its menu is in place.
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    return {};
  }

  // Returns false for an unknown id, before any widget is built.
  bool set_menu(const std::string& id, const Menu& menu) override {
    const auto found = icons_.find(id);
    if (found == icons_.end()) return false;
    const auto& [indicator, handler] = found->second;
    // The indicator takes over the new menu and lets go of the previous one. This may happen while
    // an action of that previous menu is still running.
    app_indicator_set_menu(indicator.get(), GTK_MENU(build_menu(menu, handler)));
    return true;
  }

 private:
  // Owns the reference that app_indicator_new returned, and keeps the handler for menus that are
  // set later.
  struct Icon {
    std::unique_ptr<AppIndicator, void (*)(gpointer)> indicator;
    MenuHandler handler;
  };

  std::map<std::string, Icon> icons_;
};

}  // namespace

std::unique_ptr<TrayIcons> create_indicator_icons() { return std::make_unique<IndicatorIcons>(); }

}  // namespace talvora::tray
