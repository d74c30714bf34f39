// Name <-> value tables for enumerations that cross a boundary as text.
// A type opts in by specialising EnumNames<E> with a constexpr array `members` of {name, value}.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace engine {

// Specialise with: static constexpr std::array<std::pair<std::string_view, E>, N> members
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires {
  EnumNames<E>::members;
};

// The member's exact name; empty for a value that names no member.
template <NamedEnum E>
constexpr std::string_view EnumToString(E value) {
  for (const auto& [name, member] : EnumNames<E>::members)
    if (member == value) return name;
  return {};
}

// Exact, case-sensitive match of a member's name.
template <NamedEnum E>
constexpr std::optional<E> EnumFromString(std::string_view text) {
  for (const auto& [name, member] : EnumNames<E>::members)
    if (name == text) return member;
  return std::nullopt;
}

template <NamedEnum E>
constexpr bool EnumIsMember(E value) {
  return !EnumToString(value).empty();
}

}  // namespace engine
