// A window with one text view, for tests to insert text into. In the directory that is its one
// argument, the file "text" mirrors the view and "focused" says "yes" while it has the keyboard.

#include <gtk/gtk.h>

#include <filesystem>

namespace {

std::filesystem::path directory;

void publish(const char* name, const char* content) {
  g_file_set_contents_full((directory / name).c_str(), content, -1, G_FILE_SET_CONTENTS_CONSISTENT,
                           0600, nullptr);
}

void publish_text(GtkTextBuffer* buffer) {
  g_autofree char* text = nullptr;
  g_object_get(buffer, "text", &text, nullptr);
  publish("text", text);
}

void publish_focus(GtkWindow* window) {
  publish("focused", gtk_window_is_active(window) ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  directory = argv[1];

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = gtk_text_view_new();
  gtk_window_set_title(GTK_WINDOW(window), "Text window");
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 200);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), "changed",
                   G_CALLBACK(publish_text), nullptr);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(publish_focus), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
}
