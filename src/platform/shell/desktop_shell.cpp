#include "platform/shell/desktop_shell.hpp"

#include "platform/shell/automation.hpp"
#include "platform/shell/main_thread.hpp"
#include "platform/shell/origin.hpp"
#include "platform/shell/plugin_commands.hpp"
#include "platform/shell/updater_commands.hpp"
#include "platform/shell/web_context.hpp"
#include "platform/shell/web_view.hpp"
#include "util/exit.hpp"

namespace talvora::shell {
namespace {

void set_default_window_icon(const Image& icon) {
  const Owned<GBytes, g_bytes_unref> bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  const Owned<GdkPixbuf> pixels(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                          icon.width, icon.height, icon.width * 4));
  gtk_window_set_default_icon(pixels.get());
}

}  // namespace

void prepare_environment(bool automation) {
  // WebKit serves its inspector on the port that either names, to whoever connects: any local
  // user could then run script in the pages, and through them every command.
  if (!automation) {
    g_unsetenv("WEBKIT_INSPECTOR_SERVER");
    g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
  }
  // Skia paints on the processor wherever WebKit could still reach for GL: 1 MB less at idle.
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  // The pages run little script, and the optimising compilers cost more than they save: while the
  // panel's bars step they kept a core busy one part in a hundred recompiling the step, and their
  // code and profiles some 3 MB of the idle web process. The baseline compiler stays.
  g_setenv("JSC_useDFGJIT", "false", FALSE);
}

void run(Builder builder, Context context) {
  std::make_shared<DesktopShell>(std::move(builder), std::move(context))->run();
}

DesktopShell::DesktopShell(Builder builder, Context context)
    : builder_(std::move(builder)),
      context_(std::move(context)),
      updater_(std::make_shared<Updater>(context_.updater, context_.package.version,
                                         util::program_file())) {
  g_set_prgname(context_.package.package_name.c_str());
  g_set_application_name(context_.package.name.c_str());
  application_.reset(gtk_application_new(context_.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
}

void DesktopShell::run() {
  // Whichever process owns the identifier on the session bus is activated by every start.
  connect(application_.get(), "activate", this, [](gpointer, DesktopShell* self) {
    self->web_ ? self->builder_.on_second_instance(self->shared_from_this()) : self->start();
  });
  // The program takes no arguments, and GApplication would refuse a start that has some.
  const int status = g_application_run(G_APPLICATION(application_.get()), 0, nullptr);
  if (last_step_) last_step_();
  util::exit_now(status);
}

void DesktopShell::start() {
  // Each installation that was killed midway left a package beside the program.
  updater_->remove_dead_packages();
  set_default_window_icon(context_.default_window_icon);
  web_ = create_web_context(context_, builder_.website_data_dir);
  create_windows();

  auto handler = std::exchange(builder_.setup, nullptr)(shared_from_this());
  if (!handler) util::exit_fatally("start-up failed: " + handler.error());
  router_ = {.capability = context_.capability,
             .plugins = core_plugins(),
             .handlers = {plugin_commands(*this), updater_commands(updater_, resources_),
                          std::move(*handler)}};
  router_.plugins.merge(builder_.plugins);
}

void DesktopShell::create_windows() {
  WebKitWebView* view = nullptr;
  WebKitWebView* first_visible = nullptr;
  for (const WindowConfig& config : context_.windows) {
    view = create_web_view(web_.get(), view, config, builder_.automation);
    const auto keep_open = [this, &config] {
      return builder_.on_close_requested(shared_from_this(), config.label);
    };
    windows_.push_back(
        {std::make_shared<DesktopWindow>(application_.get(), config, GTK_WIDGET(view), keep_open),
         std::make_unique<Bridge>(view, config.label, router_)});
    webkit_web_view_load_uri(view, fmt::format("{}{}", kAppRoot, config.url).c_str());
    if (config.visible && !first_visible) first_visible = view;
  }
  if (builder_.automation) allow_automation(web_.get(), context_.package, first_visible);
}

const DesktopShell::PageWindow* DesktopShell::find(std::string_view label) const {
  for (const PageWindow& each : windows_) {
    if (each.window->label() == label && each.window->exists()) return &each;
  }
  return nullptr;
}

std::shared_ptr<Window> DesktopShell::window(std::string_view label) {
  const PageWindow* found = find(label);
  return found ? found->window : nullptr;
}

void DesktopShell::emit(std::string_view event, Json payload) {
  post_to_main([this, event = std::string(event), payload = std::move(payload)] {
    for (const PageWindow& each : windows_) each.bridge->deliver(event, payload);
  });
}

void DesktopShell::run_on_main(std::function<void()> fn) { post_to_main(std::move(fn)); }

void DesktopShell::exit(int code) {
  quit([code] { util::exit_now(code); });
}

void DesktopShell::restart() {
  quit([this] {
    updater_->stop_installing();
    // So that the new start becomes the running instance instead of handing over to this one.
    release_instance_name();
    util::restart_process();
  });
}

void DesktopShell::release_instance_name() {
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application_.get()));
  if (!bus) return;
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", context_.identifier.c_str()), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (answer) g_variant_unref(answer);
}

// Through the end of the loop, which gives up the name on the bus: the next start must not find it.
void DesktopShell::quit(std::function<void()> last_step) {
  post_to_main([this, last_step = std::move(last_step)] {
    last_step_ = last_step;
    g_application_quit(G_APPLICATION(application_.get()));
  });
}

}  // namespace talvora::shell
