#include <algorithm>
#include <iterator>

#include "util/json_node.hpp"

namespace talvora::json {
namespace {

// Readers recurse over the tree, so outside input must not decide how deep the stack goes.
constexpr std::size_t kMaxDepth = 128;

/// An input iterator that reports how far the parser has read, which its events do not tell.
struct TrackingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at;
  std::size_t* consumed;

  reference operator*() const { return *at; }
  bool operator==(const TrackingIterator&) const = default;
  TrackingIterator& operator++() {
    ++at;
    ++*consumed;
    return *this;
  }
};

/// Builds the tree from nlohmann's SAX events. Syntax errors get texts of our own, because the
/// library's quote the input, which may hold a secret.
class NodeBuilder {
 public:
  explicit NodeBuilder(std::string_view text) : text_(text) {}

  Node build() {
    // The library would skip a byte-order mark and take a NUL for the end of the text.
    if (text_.starts_with("\xEF\xBB\xBF")) throw ReadError{"expected value", 1};
    Json::sax_parse(TrackingIterator{text_.data(), &consumed_},
                    TrackingIterator{text_.data() + text_.size(), &consumed_}, this);
    if (text_[consumed_ - 1] == '\0') throw ReadError{"trailing characters", consumed_};
    return std::move(root_);
  }

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_unsigned(std::uint64_t value) { return add_number(value); }
  bool number_integer(std::int64_t value) {
    return value < 0 ? add_number(value) : add_number(std::uint64_t{0});  // "-0"
  }
  bool number_float(double value, const std::string&) { return add_number(value); }
  bool string(std::string& value) { return add(std::move(value)); }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open<Node::Object>(); }
  bool start_array(std::size_t) { return open<Node::Array>(); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& key) {
    std::get<Node::Object>(open_.back()->value).emplace_back().key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const Json::exception&) {
    throw ReadError{position > text_.size() && !root_.end ? eof_text() : syntax_text(), consumed_};
  }

 private:
  Node& next_slot() {
    if (open_.empty()) return root_;
    auto& container = open_.back()->value;
    if (auto* elements = std::get_if<Node::Array>(&container)) return elements->emplace_back();
    return std::get<Node::Object>(container).back().value;
  }

  template <class T>
  bool add(T value, std::size_t looked_ahead = 0) {
    Node& node = next_slot();
    node.value.emplace<T>(std::move(value));
    node.end = consumed_ - looked_ahead;
    return true;
  }

  // The parser reads one character past a number to see that it has ended.
  template <class T>
  bool add_number(T value) {
    const char last = text_[consumed_ - 1];
    return add(value, last >= '0' && last <= '9' ? 0 : 1);
  }

  template <class Container>
  bool open() {
    if (open_.size() == kMaxDepth) throw ReadError{"recursion limit exceeded", consumed_};
    Node& node = next_slot();
    node.value.emplace<Container>();
    open_.push_back(&node);
    return true;
  }

  bool close() {
    open_.back()->end = consumed_;
    open_.pop_back();
    return true;
  }

  const char* eof_text() const {
    if (open_.empty()) return "EOF while parsing a value";
    return open_.back()->as<Node::Array>() ? "EOF while parsing a list"
                                           : "EOF while parsing an object";
  }

  const char* syntax_text() const {
    if (root_.end) return "trailing characters";
    const char found = text_[consumed_ - 1];
    const auto before = text_.substr(0, consumed_ - 1);
    const auto last = before.find_last_not_of(" \t\r\n");
    const char previous = last == std::string_view::npos ? '[' : before[last];
    if (previous == ',' && (found == ']' || found == '}')) return "trailing comma";
    const bool in_object = !open_.empty() && open_.back()->as<Node::Object>();
    const bool value_due = previous == '[' || previous == ':' || (previous == ',' && !in_object);
    return value_due ? "expected value" : "invalid syntax";
  }

  std::string_view text_;
  std::size_t consumed_ = 0;
  Node root_;
  std::vector<Node*> open_;
};

}  // namespace

Node Node::parse(std::string_view text) { return NodeBuilder(text).build(); }

}  // namespace talvora::json
