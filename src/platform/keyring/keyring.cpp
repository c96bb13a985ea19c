#include "platform/keyring/keyring.hpp"

#include <libsecret/secret.h>

#include <future>
#include <memory>
#include <thread>

namespace talvora::keyring {
namespace {

// Steps that may prompt the user are never cancelled: libsecret would dismiss the prompt, and
// that crashes gnome-keyring. A late answer then still unlocks the keyring for the next call.
constexpr GCancellable* kLeavePromptOpen = nullptr;

/// One blocking conversation with the Secret Service about one entry. Nothing is kept between
/// conversations, so a service that was restarted, or started late, is simply found again.
class Conversation {
 public:
  Conversation(const std::string& service, const std::string& user, GCancellable* cancellable)
      : label_(fmt::format("{} ({})", service, user)), cancellable_(cancellable) {
    g_main_context_push_thread_default(context_);
    g_hash_table_insert(attributes_, g_strdup("service"), g_strdup(service.c_str()));
    g_hash_table_insert(attributes_, g_strdup("username"), g_strdup(user.c_str()));
    service_ = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                        cancellable_, &error_);
  }
  Conversation(const Conversation&) = delete;
  ~Conversation() {
    g_list_free_full(items_, g_object_unref);
    g_clear_object(&collection_);
    g_clear_object(&service_);
    g_clear_error(&error_);
    g_hash_table_unref(attributes_);
    // GIO releases parts of its proxies from idle callbacks.
    while (g_main_context_iteration(context_, false)) {
    }
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  Result<std::optional<std::string>> get() {
    if (const auto found = find_items(); !found) return fail(found.error());
    if (!items_) return std::nullopt;
    auto* item = SECRET_ITEM(items_->data);
    if (!secret_item_load_secret_sync(item, cancellable_, &error_)) return failure();
    const Value value(secret_item_get_secret(item), secret_value_unref);
    gsize size = 0;
    const char* bytes = secret_value_get(value.get(), &size);
    return std::string(bytes, size);
  }

  Result<> set(const std::string& secret) {
    if (auto opened = open_default_collection(); !opened) return opened;
    const Value value(secret_value_new(secret.data(), std::ssize(secret), "text/plain"),
                      secret_value_unref);
    if (!secret_service_store_sync(service_, nullptr, attributes_, SECRET_COLLECTION_DEFAULT,
                                   label_.c_str(), value.get(), cancellable_, &error_)) {
      return failure();
    }
    return {};
  }

  Result<bool> remove() {
    if (const auto found = find_items(); !found) return fail(found.error());
    for (const GList* link = items_; link; link = link->next) {
      if (!secret_item_delete_sync(SECRET_ITEM(link->data), cancellable_, &error_)) {
        return failure();
      }
    }
    return items_ != nullptr;
  }

 private:
  using Value = std::unique_ptr<SecretValue, void (*)(gpointer)>;

  // Unlike a plain lookup, a search also names the items that are locked.
  Result<> find_items() {
    if (!service_) return failure();
    items_ = secret_service_search_sync(service_, nullptr, attributes_, SECRET_SEARCH_ALL,
                                        cancellable_, &error_);
    if (error_) return failure();
    for (const GList* link = items_; link; link = link->next) {
      if (!secret_item_get_locked(SECRET_ITEM(link->data))) continue;
      if (auto unlocked = unlock(link->data); !unlocked) return unlocked;
    }
    return {};
  }

  Result<> open_default_collection() {
    if (!service_) return failure();
    collection_ = secret_collection_for_alias_sync(service_, SECRET_COLLECTION_DEFAULT,
                                                   SECRET_COLLECTION_NONE, cancellable_, &error_);
    if (!collection_ && !error_) {
      collection_ =
          secret_collection_create_sync(service_, "Default keyring", SECRET_COLLECTION_DEFAULT,
                                        SECRET_COLLECTION_CREATE_NONE, kLeavePromptOpen, &error_);
    }
    if (!collection_) return failure();
    return secret_collection_get_locked(collection_) ? unlock(collection_) : Result<>();
  }

  Result<> unlock(gpointer item_or_collection) {
    GList objects{.data = item_or_collection};
    if (secret_service_unlock_sync(service_, &objects, kLeavePromptOpen, nullptr, &error_) > 0) {
      return {};
    }
    return error_ ? failure() : fail("the keyring is locked");
  }

  std::unexpected<std::string> failure() const {
    return fail(error_ ? error_->message : "the keyring refused the request");
  }

  std::string label_;
  GCancellable* cancellable_;
  GMainContext* context_ = g_main_context_new();
  GHashTable* attributes_ = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  GError* error_ = nullptr;
  SecretService* service_ = nullptr;
  SecretCollection* collection_ = nullptr;
  GList* items_ = nullptr;
};

}  // namespace

Entry::Entry(std::string service, std::string user, std::chrono::milliseconds time_limit)
    : service_(std::move(service)), user_(std::move(user)), time_limit_(time_limit) {}

// The call gets a thread that can be left behind at a prompt. Cancelling keeps it from changing
// the secret afterwards.
template <class Call>
auto Entry::within_time_limit(Call call) const {
  using Outcome = std::invoke_result_t<Call, Conversation&>;
  const std::shared_ptr<GCancellable> cancellable(g_cancellable_new(), g_object_unref);
  std::packaged_task<Outcome()> task([entry = *this, call = std::move(call), cancellable] {
    Conversation conversation(entry.service_, entry.user_, cancellable.get());
    return call(conversation);
  });
  auto outcome = task.get_future();
  std::thread(std::move(task)).detach();

  if (outcome.wait_for(time_limit_) == std::future_status::ready) return outcome.get();
  g_cancellable_cancel(cancellable.get());
  return Outcome(fail("the keyring did not answer in time"));
}

Result<std::optional<std::string>> Entry::get_secret() const {
  return within_time_limit([](Conversation& keyring) { return keyring.get(); });
}

Result<> Entry::set_secret(std::string secret) const {
  return within_time_limit(
      [secret = std::move(secret)](Conversation& keyring) { return keyring.set(secret); });
}

Result<bool> Entry::delete_secret() const {
  return within_time_limit([](Conversation& keyring) { return keyring.remove(); });
}

}  // namespace talvora::keyring
