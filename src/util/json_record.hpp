#pragma once

#include <string_view>
#include <tuple>

#include "util/json_codec.hpp"

/// A struct becomes a JSON record by listing its fields once, for reading and writing:
///
///     struct Entry {
///       std::string term;
///       std::optional<std::string> note;
///       bool enabled = true;
///
///       static constexpr auto json_record() {
///         return json::record("Entry", json::field("term", &Entry::term),
///                             json::field("note", &Entry::note).omit_when_empty(),
///                             json::field("enabled", &Entry::enabled).or_default());
///       }
///     };
///
/// A record is read from an object, in which unknown keys are skipped and no key may stand
/// twice, or from an array of its fields in order. It is written as an object in field order.
namespace talvora::json {

template <class Owner, class T>
struct Field {
  std::string_view key;
  T Owner::*member;
  bool has_default = false;
  bool omitted_when_empty = false;

  /// The field may be missing, in both forms; the member then keeps its initial value.
  constexpr Field or_default() const { return {key, member, true, omitted_when_empty}; }
  /// The key is not written for an absent optional, an empty list or a null `Json`.
  constexpr Field omit_when_empty() const { return {key, member, has_default, true}; }
};

/// A required field, except that an object may leave out the key of an optional member.
template <class Owner, class T>
constexpr Field<Owner, T> field(std::string_view key, T Owner::*member) {
  return {key, member};
}

template <class... Fields>
struct Record {
  std::string_view name;
  std::tuple<Fields...> fields;

  static constexpr std::size_t size() { return sizeof...(Fields); }
  void for_each_field(auto&& visit) const {
    std::apply([&](const auto&... field) { (visit(field), ...); }, fields);
  }
};

template <class... Fields>
constexpr Record<Fields...> record(std::string_view name, Fields... fields) {
  return {name, {fields...}};
}

namespace detail {

template <class T>
constexpr bool kIsOptional = false;
template <class T>
constexpr bool kIsOptional<std::optional<T>> = true;

bool has_key(const Node::Object& members, std::string_view key);
[[noreturn]] void refuse_missing_field(const Node& record, std::string_view key);
[[noreturn]] void refuse_short_array(const Node& record, std::string_view name, std::size_t fields);
[[noreturn]] void refuse_long_array(const Node& record, std::size_t fields);

}  // namespace detail

template <class T>
requires requires { T::json_record(); }
struct Codec<T> {
  static T decode(const Node& node) {
    T record{};
    if (const auto* members = node.as<Node::Object>()) {
      read_members(record, node, *members);
    } else if (const auto* elements = node.as<Node::Array>()) {
      read_elements(record, node, *elements);
    } else {
      refuse_type(node, fmt::format("struct {}", kRecord.name));
    }
    return record;
  }

  static OrderedJson encode(const T& record) {
    auto object = OrderedJson::object();
    kRecord.for_each_field([&](const auto& field) {
      auto value = json::encode(record.*field.member);
      const bool empty = value.is_null() || (value.is_array() && value.empty());
      if (!(field.omitted_when_empty && empty)) object[std::string(field.key)] = std::move(value);
    });
    return object;
  }

 private:
  static constexpr auto kRecord = T::json_record();

  static void read_members(T& record, const Node& node, const Node::Object& members) {
    refuse_duplicate_keys(members);
    for (const Node::Member& member : members) {
      kRecord.for_each_field([&]<class M>(const Field<T, M>& field) {
        if (field.key == member.key) record.*field.member = Codec<M>::decode(member.value);
      });
    }
    kRecord.for_each_field([&]<class M>(const Field<T, M>& field) {
      if (field.has_default || detail::kIsOptional<M>) return;
      if (!detail::has_key(members, field.key)) detail::refuse_missing_field(node, field.key);
    });
  }

  static void read_elements(T& record, const Node& node, const Node::Array& elements) {
    auto element = elements.begin();
    kRecord.for_each_field([&]<class M>(const Field<T, M>& field) {
      if (element != elements.end()) {
        record.*field.member = Codec<M>::decode(*element++);
      } else if (!field.has_default) {
        detail::refuse_short_array(node, kRecord.name, kRecord.size());
      }
    });
    if (element != elements.end()) detail::refuse_long_array(node, kRecord.size());
  }
};

}  // namespace talvora::json
