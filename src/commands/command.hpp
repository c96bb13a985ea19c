#pragma once

#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "state/app_state.hpp"
#include "platform/shell/app_handle.hpp"
#include "platform/shell/arguments.hpp"
#include "platform/shell/invoke.hpp"
#include "runtime/task.hpp"
#include "util/json_record.hpp"

namespace talvora::commands {

/// Everything a command's body can ask for. It outlives the body, also an asynchronous one.
struct Call {
  App app;
  AppState state;
  shell::Request request;
};

/// One row of the command table.
struct Command {
  using Sync = std::function<shell::Reply(const Call&)>;
  using Async = std::function<Task<shell::Reply>(const Call&)>;

  std::string_view name;
  std::variant<Sync, Async> run;
};

using CommandTable = std::vector<Command>;

namespace detail {

template <class Param>
constexpr bool kInjected = std::same_as<Param, const AppState&> || std::same_as<Param, const App&>;

template <class Param>
using Argument = std::conditional_t<kInjected<Param>, Param, std::remove_cvref_t<Param>>;

using Keys = std::vector<std::string_view>;

template <class Param>
Argument<Param> next_argument(const Call& call, Keys::const_iterator& key) {
  if constexpr (std::same_as<Param, const AppState&>) {
    return call.state;
  } else if constexpr (std::same_as<Param, const App&>) {
    return call.app;
  } else {
    return shell::argument<Argument<Param>>(call.request, *key++);
  }
}

template <class... Params>
std::tuple<Argument<Params>...> decode_arguments(const Call& call, const Keys& keys) {
  [[maybe_unused]] auto key = keys.begin();
  // Braces evaluate from left to right, so the first bad argument is the one reported.
  return {next_argument<Params>(call, key)...};
}

template <class T>
shell::Reply to_reply(const T& value) {
  return shell::Reply(std::in_place, json::encode(value));
}

template <class T>
shell::Reply to_reply(const Result<T>& result) {
  if (!result) return fail(result.error());
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return to_reply(*result);
  }
}

template <class R, class... Params>
Command::Sync bind(R (*body)(Params...), Keys keys) {
  return [body, keys](const Call& call) -> shell::Reply {
    auto arguments = decode_arguments<Params...>(call, keys);
    if constexpr (std::is_void_v<R>) {
      std::apply(body, std::move(arguments));
      return {};
    } else {
      return to_reply(std::apply(body, std::move(arguments)));
    }
  };
}

template <class R, class... Params>
Task<shell::Reply> run_async(Task<R> (*body)(Params...), const Keys& keys, const Call& call) {
  auto arguments = decode_arguments<Params...>(call, keys);
  Task<R> task = std::apply(body, std::move(arguments));
  if constexpr (std::is_void_v<R>) {
    co_await task;
    co_return shell::Reply();
  } else {
    const R result = co_await task;
    co_return to_reply(result);
  }
}

template <class R, class... Params>
Command::Async bind(Task<R> (*body)(Params...), Keys keys) {
  return [body, keys](const Call& call) { return run_async(body, keys, call); };
}

}  // namespace detail

/// Makes a table row of a plain function: `command("delete_entry", delete_entry, "id")`.
///
/// A `const AppState&` or `const App&` parameter is injected; every other one is decoded from the
/// page's arguments under the next of `keys`, and is required unless it is a `std::optional`. The
/// body returns nothing, a JSON-writable value or a `Result` of either. It runs on the main thread,
/// unless it returns a `Task`: then it runs on the runtime.
template <class R, class... Params, class... Keys>
Command command(std::string_view name, R (*body)(Params...), Keys... keys) {
  static_assert((0 + ... + !detail::kInjected<Params>) == sizeof...(Keys),
                "one key for each parameter that is not injected");
  return {name, detail::bind(body, detail::Keys{std::string_view(keys)...})};
}

}  // namespace talvora::commands
