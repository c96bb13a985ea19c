/*
 * Lets a page check for, download and install updates through handles instead of raw data. check
 * stores the found update in the resources and gives the page its rid; download takes that rid and
 * stores the verified package under another, which install then uses, while download_and_install
 * needs only the first. The handler finds the command on the calling thread and runs it on a
 * detached one, which sends the reply.
 */
#include "platform/shell/updater_commands.hpp"

#include <map>
#include <thread>

#include "log/log.hpp"
#include "platform/shell/arguments.hpp"
#include "platform/shell/channel.hpp"

namespace talvora::shell {
namespace {

// Copied into every command's thread, so both objects live at least as long as the command.
struct Plugin {
  std::shared_ptr<Updater> updater;
  std::shared_ptr<Resources> resources;
};

/// A verified package, waiting to be installed.
struct Package {
  std::string bytes;
};

/// The page learns only that it failed; the log says why.
Reply failed(std::string_view what, const std::string& why) {
  log::warn("{}: {}", what, why);
  // The rejection carries `why`, while `what` goes to the log alone.
  return fail(why);
}

// The returned pointer keeps the update alive even if the page closes the rid during a download.
std::shared_ptr<const FoundUpdate> update_of(const Plugin& plugin, const Request& request,
                                             std::string_view key) {
  auto update = plugin.resources->get<const FoundUpdate>(argument<std::uint32_t>(request, key));
  if (!update) throw invalid_argument(request, key, "no such update");
  return update;
}

/// Progress messages in the form that the page's update handle expects.
DownloadEvents progress_to(std::shared_ptr<Channel> channel) {
  return {
      .started =
          [channel](std::optional<std::uint64_t> length) {
            Json data = Json::object();
            if (length) data["contentLength"] = *length;
            channel->send({{"event", "Started"}, {"data", std::move(data)}});
          },
      .progress =
          [channel](std::size_t bytes) {
            channel->send({{"event", "Progress"}, {"data", {{"chunkLength", bytes}}}});
          },
      .finished =
          [channel] {
            channel->send({{"event", "Finished"}});
          },
  };
}

Reply check(const Plugin& plugin, const Request&) {
  const auto found = plugin.updater->check();
  if (!found) return failed("The update check failed", found.error());
  // Null tells the page that there is no update, which is not a failure.
  if (!*found) return OrderedJson();
  const auto update = std::make_shared<const FoundUpdate>(std::move(**found));
  const UpdateRecord& record = update->record;
  log::info("Update {} is available", record.version);
  return OrderedJson{{"rid", plugin.resources->add(update)},
                     {"currentVersion", plugin.updater->current_version()},
                     {"version", record.version},
                     {"date", record.pub_date ? OrderedJson(*record.pub_date) : OrderedJson()},
                     {"body", record.notes ? OrderedJson(*record.notes) : OrderedJson()},
                     {"rawJson", update->raw}};
}

Reply download(const Plugin& plugin, const Request& request) {
  const auto update = update_of(plugin, request, "rid");
  auto package = plugin.updater->download(
      update->record, progress_to(std::make_shared<Channel>(request, "onEvent")));
  if (!package) return failed("The update download failed", package.error());
  return plugin.resources->add(std::make_shared<const Package>(std::move(*package)));
}

Reply install(const Plugin& plugin, const Request& request) {
  // Called only for its check: it throws when the rid names no update.
  update_of(plugin, request, "updateRid");
  const auto rid = argument<std::uint32_t>(request, "bytesRid");
  const auto package = plugin.resources->get<const Package>(rid);
  if (!package) throw invalid_argument(request, "bytesRid", "no such package");
  if (auto installed = plugin.updater->install(package->bytes); !installed) {
    return failed("The update installation failed", installed.error());
  }
  // Frees the table's hold on the package, which may be hundreds of megabytes. After a failure the
  // package stays, so the page can try again without another download.
  plugin.resources->close(rid);
  log::info("The update is installed");
  return {};
}

Reply download_and_install(const Plugin& plugin, const Request& request) {
  const auto update = update_of(plugin, request, "rid");
  const auto events = progress_to(std::make_shared<Channel>(request, "onEvent"));
  // The package's bytes stay inside the updater here, so no second handle is given out.
  if (auto installed = plugin.updater->download_and_install(update->record, events); !installed) {
    return failed("The update installation failed", installed.error());
  }
  log::info("Update {} is installed", update->record.version);
  return {};
}

}  // namespace

InvokeHandler updater_commands(std::shared_ptr<Updater> updater,
                               std::shared_ptr<Resources> resources) {
  using Command = Reply (*)(const Plugin&, const Request&);
  const std::map<std::string_view, Command> commands{
      {"plugin:updater|check", check},
      {"plugin:updater|download", download},
      {"plugin:updater|install", install},
      {"plugin:updater|download_and_install", download_and_install},
  };
  const Plugin plugin{std::move(updater), std::move(resources)};
  return [plugin, commands](const Request& request) {
    const auto found = commands.find(request.command);
    if (found == commands.end()) return false;
    // The thread outlives this call, so it takes copies of the plugin, the function and the
    // request.
    std::thread([plugin, command = found->second, request] {
      try {
        request.reply(command(plugin, request));
      } catch (const std::exception& error) {
        // An exception that left the thread would end the whole process, and Router::route cannot
        // catch it from here.
        request.reply(fail(error.what()));
      }
    }).detach();
    return true;
  };
}

}  // namespace talvora::shell
