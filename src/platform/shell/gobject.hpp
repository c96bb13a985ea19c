#pragma once

#include <glib-object.h>

#include <memory>

namespace talvora::shell {

template <auto release>
struct Releaser {
  template <class T>
  void operator()(T* pointer) const {
    release(pointer);
  }
};

/// One reference to a GLib object.
template <class T, auto release = g_object_unref>
using Owned = std::unique_ptr<T, Releaser<release>>;
using OwnedText = Owned<char, g_free>;

/// Connects a lambda without captures, which takes `data` after the signal's own parameters.
template <class Handler>
void connect(gpointer instance, const char* signal, gpointer data, Handler handler) {
  g_signal_connect(instance, signal, reinterpret_cast<GCallback>(+handler), data);
}

}  // namespace talvora::shell
