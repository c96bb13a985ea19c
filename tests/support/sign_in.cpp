/*
 * Takes a backend through its own commands to signed in or connected, with the same account each
 * time.
 */
#include "support/sign_in.hpp"

namespace talvora::test {

void sign_in(const Backend& backend) {
  backend.value("register", {{"email", "ann@example.com"}, {"password", "Correct-horse-1"}});
}

void sign_in_and_connect(const Backend& backend) {
  sign_in(backend);
  backend.value("connect_to_server");
  backend.shell->clear_events();
}

}  // namespace talvora::test
