#pragma once
// UIImage: a sprite from the UI atlas (or plain colour), drawn simple, nine-sliced or filled.
// With no sprite and a corner radius it draws a crisp rounded rectangle of that radius.

#include <string>

#include "engine/ui/graphic.h"

namespace eng {

struct AtlasSprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class UIImage : public UIGraphic {
 public:
  // Sprite by atlas name; empty draws a white rectangle (tinted by the colour).
  const std::string& sprite() const { return sprite_; }
  void setSprite(std::string name);

  ImageType type() const { return type_; }
  void setType(ImageType t);
  // Rounded corners in canvas units (used without a sprite, or with the "rounded" sprite).
  float cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(float r);
  // Canvas units per sprite pixel of the nine-slice borders.
  float borderScale() const { return borderScale_; }
  void setBorderScale(float s);
  bool preserveAspect() const { return preserveAspect_; }
  void setPreserveAspect(bool on);

  FillMethod fillMethod() const { return fillMethod_; }
  void setFillMethod(FillMethod m);
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: starts at the top.
  int fillOrigin() const { return fillOrigin_; }
  void setFillOrigin(int o);
  bool fillClockwise() const { return fillClockwise_; }
  void setFillClockwise(bool c);
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f);

  // The sprite's pixel size (0 without a sprite).
  glm::vec2 nativeSize() const;
  // Sizes the rect to the sprite's pixel size.
  void setNativeSize();

  bool shadowShape(UIShadowShape& out) const override;

 protected:
  void populate(UIMesh& mesh, const UIRectF& rect) override;
  uint64_t contentStamp() const override;
  // Plain and nine-sliced images whose slices keep their widths' signs.
  bool resizeMesh(UIMesh& mesh, const UIRectF& from, const UIRectF& to) override;

 private:
  const AtlasSprite* resolve() const;
  // Whether the image draws sliced, and its border in rect units.
  bool slicedBorder(const AtlasSprite& sprite, glm::vec4& border) const;
  mutable const AtlasSprite* resolved_ = nullptr;
  mutable size_t resolvedCount_ = 0;  // atlas sprite count when resolved_ was looked up
  void sliced(UIMesh& mesh, const UIRectF& r, const AtlasSprite& s, glm::vec4 border) const;
  void filled(UIMesh& mesh, const UIRectF& r, const AtlasSprite& s) const;

  std::string sprite_;
  ImageType type_ = ImageType::Simple;
  float cornerRadius_ = 0;
  float borderScale_ = 1;
  bool preserveAspect_ = false;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
};

}  // namespace eng
