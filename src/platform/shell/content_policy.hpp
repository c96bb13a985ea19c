#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvora::shell {

/// A content security policy that sources can be added to.
class ContentPolicy {
 public:
  explicit ContentPolicy(std::string_view text);

  /// Admits `source`, and always "'self'" before it: the page's own files must keep loading.
  void allow(std::string_view directive, std::string_view source);

  /// Replaces each `placeholder` in `document` by a nonce of its own, and admits that.
  void insert_nonces(std::string& document, std::string_view placeholder,
                     std::string_view directive);

  std::string text() const;

 private:
  /// The name, then the sources.
  using Directive = std::vector<std::string>;
  std::vector<Directive> directives_;
};

}  // namespace talvora::shell
