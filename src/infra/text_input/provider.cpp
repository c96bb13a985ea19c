/*
 * Connects the text input port to the Linux implementation. The adapter passes each call and its
 * result through unchanged, so the behaviour is the provider's own.
 */
#include "infra/text_input/provider.hpp"

#include "text_input/linux_text_input.hpp"

namespace talvora::provider {
namespace {

class PlatformTextInputAdapter final : public ports::TextInputPort {
 public:
  explicit PlatformTextInputAdapter(std::unique_ptr<text_input::TextInputProvider> provider)
      : provider_(std::move(provider)) {}

  void remember_target() override { provider_->remember_target(); }
  bool insert_text(std::string_view text) override { return provider_->insert_text(text); }
  std::optional<std::string> get_target_app_bundle_id() const override {
    return provider_->get_target_app_bundle_id();
  }

 private:
  // Owned by the adapter alone and used without a null check, so the constructor needs a real
  // provider.
  std::unique_ptr<text_input::TextInputProvider> provider_;
};

}  // namespace

std::unique_ptr<ports::TextInputPort> create_text_input_port() {
  return std::make_unique<PlatformTextInputAdapter>(std::make_unique<text_input::LinuxTextInput>());
}

}  // namespace talvora::provider
