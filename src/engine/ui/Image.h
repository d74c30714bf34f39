// A tinted picture (a plain rectangle without one), optionally only partly shown: a Filled image
// shows the part fillAmount covers, swept the way fillMethod says.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Math.h"
#include "engine/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array<std::pair<std::string_view, ImageType>, 2> members{{
      {"Simple", ImageType::Simple},
      {"Filled", ImageType::Filled},
  }};
};
template <>
struct EnumNames<FillMethod> {
  using E = FillMethod;
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{{
      {"Horizontal", E::Horizontal},
      {"Vertical", E::Vertical},
      {"Radial90", E::Radial90},
      {"Radial180", E::Radial180},
      {"Radial360", E::Radial360},
  }};
};

class Image : public Graphic {
 public:
  std::shared_ptr<Texture> sprite;
  ImageType imageType = ImageType::Simple;  // "type" names the component in data
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;  // the edge or corner the fill starts from; its meaning follows fillMethod
  bool fillClockwise = true;

  // Always within 0..1, however it was set (animation curves write the field directly).
  float FillAmount() const;
  void SetFillAmount(float amount);

  void VisitFields(FieldVisitor& v) override;

 private:
  float fill_amount_ = 1;
};

}  // namespace engine
