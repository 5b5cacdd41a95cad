/*
 * Edits one line of text held as UTF-8, decoding it to code points for each change so that the
 * caret can be a plain index between 0 and their count. Focus is requested through the UI, which
 * calls back when it is gained or lost and feeds in typed input meanwhile. Changes to text or
 * focus end in a refresh of label, placeholder and caret.
 */
#include "engine/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/text/font.h"
#include "engine/text/utf8.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_system.h"

namespace eng {

void UITextField::onWake() {
  if (UILabel* l = textLabel.get()) l->setRichText(false);
  refresh();
}

void UITextField::setText(std::string text) {
  std::u32string cps = decodeUtf8(text);
  std::erase_if(cps, [](char32_t c) { return c == '\n' || c == '\r'; });
  if (characterLimit > 0 && int(cps.size()) > characterLimit) cps.resize(size_t(characterLimit));
  text_ = encodeUtf8(cps);
  caret_ = int(cps.size());
  refresh();
}

bool UITextField::isFocused() const { return focused_; }

void UITextField::focus() {
  if (interactable && isActiveAndEnabled()) UI::setFocus(this);
}

void UITextField::unfocus() {
  // Disabling a field that lacks the focus must not take it from another one.
  if (UI::focusedField() == this) UI::setFocus(nullptr);
}

void UITextField::focusGained() {
  focused_ = true;
  caret_ = int(decodeUtf8(text_).size());
  blinkStart_ = Time::realTime();
  refresh();
}

void UITextField::focusLost() {
  if (!focused_) return;
  // Cleared before the refresh, which hides the caret by it, and before the event, so a nested
  // call returns early.
  focused_ = false;
  refresh();
  onEndEdit.invoke(text_);
}

void UITextField::onPointerClick(PointerEventData&) { focus(); }

void UITextField::onDisable() { unfocus(); }

void UITextField::consumeInput(const std::string& typed, const std::vector<TextEdit>& edits) {
  if (!focused_) return;
  std::u32string cps = decodeUtf8(text_);
  const std::u32string before = cps;
  bool submit = false;
  // Edit keys are applied before the typed characters, and a submit still lets the rest of both
  // in.
  for (TextEdit e : edits) {
    switch (e) {
      case TextEdit::Backspace:
        // The caret steps back first: at 3 in "abcd" it becomes 2 and "c" goes.
        if (caret_ > 0) cps.erase(size_t(--caret_), 1);
        break;
      case TextEdit::Delete:
        if (caret_ < int(cps.size())) cps.erase(size_t(caret_), 1);
        break;
      case TextEdit::Left: caret_ = std::max(0, caret_ - 1); break;
      case TextEdit::Right: caret_ = std::min(int(cps.size()), caret_ + 1); break;
      case TextEdit::Home: caret_ = 0; break;
      case TextEdit::End: caret_ = int(cps.size()); break;
      case TextEdit::Submit:
      case TextEdit::Cancel: submit = true; break;
    }
  }
  for (char32_t c : decodeUtf8(typed)) {
    if (c == '\n' || c == '\r' || c < 0x20) continue;
    if (characterLimit > 0 && int(cps.size()) >= characterLimit) break;
    cps.insert(cps.begin() + caret_, c);
    ++caret_;
  }
  if (!typed.empty() || !edits.empty()) blinkStart_ = Time::realTime();
  // Compares the end result, so deleting a character and typing the same one again raises no
  // event.
  if (cps != before) {
    text_ = encodeUtf8(cps);
    refresh();
    onValueChanged.invoke(text_);
  } else {
    placeCaret();
  }
  // Comes last, so onEndEdit carries the text with this input applied.
  if (submit) unfocus();
}

void UITextField::refresh() {
  if (UILabel* l = textLabel.get()) {
    l->setRichText(false);
    l->setText(text_);
  }
  if (UILabel* p = placeholder.get()) p->object().setActive(text_.empty() && !focused_);
  placeCaret();
}

void UITextField::placeCaret() {
  UILabel* l = textLabel.get();
  if (!focused_ || !l) {
    if (UIImage* c = caretImage_.get()) c->object().setActive(false);
    return;
  }
  UIImage* c = caretImage_.get();
  if (!c) {
    Object& o = Object::create("Caret", &l->object());
    c = &o.addComponent<UIImage>();
    // Keeps the caret image from catching taps meant for the field.
    c->raycastTarget = false;
    caretImage_ = Ref<UIImage>(c);
  }
  c->object().setActive(true);
  c->setColor(glm::vec4(glm::vec3(l->color()), 1));
  UIRect& cr = uiRect(c->object());
  UIRect& lr = uiRect(l->object());
  const TextLayout& layout = l->layout();
  const float size = l->drawnFontSize();
  float x = 0, baseline = lr.height() * 0.5f;
  if (UI* ui = UI::current()) {
    const std::u32string cps = decodeUtf8(text_);
    const std::u32string prefix = cps.substr(0, size_t(std::min<int>(caret_, int(cps.size()))));
    const float w = shapeLine(ui->font(), prefix, size, l->characterSpacing()).width;
    float left = 0;
    // Empty text may have no laid-out line, so alignment gives the start: centred in a label 300
    // wide, the caret stands at 150.
    if (!layout.lines.empty()) {
      left = layout.lines[0].left;
      baseline = layout.lines[0].baseline;
    } else if (l->alignment() == TextAlign::Center) {
      left = lr.width() * 0.5f;
    } else if (l->alignment() == TextAlign::Right) {
      left = lr.width();
    }
    // Text wider than the label keeps the caret at its right edge.
    x = std::min(left + w, lr.width());
  }
  const float h = size * 1.05f;
  // Anchored to the label's bottom-left corner with the pivot at the caret's foot, so the position
  // is in label coordinates. At size 40 the caret is 2.4 wide, 42 high and starts 8 below the
  // baseline.
  cr.setAnchors({0, 0}, {0, 0});
  cr.setPivot({0.5f, 0});
  cr.setSizeDelta({std::max(2.f, size * 0.06f), h});
  cr.setAnchoredPosition({x, baseline - size * 0.2f});
}

void UITextField::onUpdate() {
  if (UIImage* c = caretImage_.get(); c && focused_) {
    const double t = Time::realTime() - blinkStart_;
    // Shown for the first half of each second: 1.3 s leaves 0.3, visible; 1.7 s leaves 0.7,
    // hidden. Input restarts the count, so the caret stays lit while typing.
    c->setAlpha(std::fmod(t, 1.0) < 0.5 ? 1.f : 0.f);
  }
}

}  // namespace eng
