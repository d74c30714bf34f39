/*
 * Finds a numeric field of a component by name and writes animated values into it.
 * FindAnimatedField turns a field and an optional channel letter into a target pointer, a first
 * channel and a channel count; Write then uses these without any further lookup by name. The
 * target points at the field itself and holds no copy, so an AnimatedField must not be written to
 * once that field is gone.
 */
#include "engine/animation/AnimatedField.h"

#include <type_traits>

#include "engine/Component.h"

namespace engine {

namespace {

// A letter's position here is the index that Channel() takes, so the two orders must match.
constexpr std::string_view kVectorChannels = "xyz";
constexpr std::string_view kColorChannels = "rgba";

float& Channel(Vec2& v, int i) {
  return i == 0 ? v.x : v.y;
}
float& Channel(Vec3& v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float& Channel(Color& c, int i) {
  return i == 0 ? c.r : (i == 1 ? c.g : (i == 2 ? c.b : c.a));
}

// The pointed-to type of one alternative of a found field (void for none).
template <class Alternative>
using Pointee =
    std::remove_pointer_t<std::conditional_t<std::is_pointer_v<Alternative>, Alternative, void*>>;

// Channel names and count of a numeric field; count 0 for anything else.
std::pair<std::string_view, int> ChannelsOf(const FieldVisitor::FoundField& found) {
  // The type of the found alternative decides the answer; the names view string constants, so they
  // stay valid after the return.
  return std::visit(
      [](const auto& alternative) -> std::pair<std::string_view, int> {
        using T = Pointee<std::decay_t<decltype(alternative)>>;
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) return {"", 1};
        if constexpr (std::is_same_v<T, Vec2>) return {kVectorChannels.substr(0, 2), 2};
        if constexpr (std::is_same_v<T, Vec3>) return {kVectorChannels, 3};
        if constexpr (std::is_same_v<T, Color>) return {kColorChannels, 4};
        return {"", 0};
      },
      found);
}

}  // namespace

void AnimatedField::Write(const std::array<float, 4>& values) const {
  std::visit(
      [&](const auto& p) {
        using T = Pointee<std::decay_t<decltype(p)>>;
        // A plain number has a single channel, so offset and size play no part.
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          *p = values[0];
        } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                             std::is_same_v<T, Color>) {
          // Values are counted from 0 whatever the offset: for channel "b" of a colour, offset is
          // 2 and size 1, so values[0] goes to c.b.
          for (int i = 0; i < size; ++i) Channel(*p, offset + i) = values[i];
        }
      },
      target);
}

Result<AnimatedField> FindAnimatedField(Component& component, std::string_view typeName,
                                        std::string_view field, std::string_view channel) {
  auto fail = [](const std::string& problem) -> Result<AnimatedField> { return Fail(problem); };
  FieldVisitor finder = FieldVisitor::Finder(field);
  component.VisitFields(finder);
  const auto& found = finder.Found();
  if (std::holds_alternative<std::monostate>(found))
    return fail(std::string(typeName) + " has no field \"" + std::string(field) + "\"");
  const auto [names, count] = ChannelsOf(found);
  if (count == 0)
    return fail(std::string(typeName) + "." + std::string(field) +
                " is not a number, vector or colour");
  // No channel named means the whole field: a Vec3 gives offset 0 and size 3.
  if (channel.empty()) return AnimatedField{found, 0, count};
  // The length test below is needed because find() also matches longer runs: "xy" would be found
  // at 0. A plain number has no channel names, so any letter fails there.
  const auto at = names.find(channel);
  if (channel.size() != 1 || at == std::string_view::npos)
    return fail(std::string(typeName) + "." + std::string(field) + " has no channel \"" +
                std::string(channel) + "\"");
  return AnimatedField{found, static_cast<int>(at), 1};
}

}  // namespace engine
