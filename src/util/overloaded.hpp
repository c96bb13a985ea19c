#pragma once

namespace talvora::util {

/// One visitor made of several lambdas, for `std::visit`.
template <class... Fns>
struct Overloaded : Fns... {
  using Fns::operator()...;
};

}  // namespace talvora::util
