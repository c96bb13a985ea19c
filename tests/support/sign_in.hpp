#pragma once

#include "support/backend.hpp"

namespace talvora::test {

/// Registers an account on the server that the backend was built for, which signs it in.
void sign_in(const Backend& backend);

/// Signs in, connects to the speech side and forgets the events so far.
void sign_in_and_connect(const Backend& backend);

}  // namespace talvora::test
